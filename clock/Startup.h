#pragma once
// Reads the settings file, then creates the program's fourteen windows once, in
// their fixed order, into their global references; the main window first.
void CreateForms();
// Destroys them again (tests create a fresh set per case).
void DestroyForms();
