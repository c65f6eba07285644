#pragma once
// The mouse wheel changes a drop-down box, a number box or a slider only
// while that control has the keys; over one that has not, the wheel goes on
// to what lies under it (a scrolling parent), or does nothing. Scroll bars
// scroll as ever. Such controls take the keys by a click or Tab, not by the
// wheel. One rule for the whole application, installed once; later
// calls do nothing. Needs the application object.
void installWheelRule();
