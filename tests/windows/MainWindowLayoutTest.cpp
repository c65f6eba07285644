// The main window's picture on any screen: the design area at its design
// size, the same picture scaled uniformly and centred on the screens clubs use,
// nothing cut or overlapping, panels that move nothing, one relayout a resize,
// and a tick that repaints only what it changes.
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <set>

#include "platform/FitLabel.h"
#include "platform/PictureButton.h"
#include "platform/ScaledCanvas.h"
#include "tests/windows/ClockTestFixture.h"

using namespace clocktest;

namespace {

ScaledCanvas* canvas() { return Form1->CentralPanel; }

// Every widget the canvas places, panels' contents included.
std::vector<QWidget*> placedWidgets()
{
    // findChildren searches at every depth, so widgets inside panels are reached too. A null
    // design rectangle marks a widget the canvas does not place, and that one is left out.
    std::vector<QWidget*> placed;
    for (QWidget* widget : canvas()->findChildren<QWidget*>())
        if (!canvas()->designGeometry(widget).isNull())
            placed.push_back(widget);
    return placed;
}

// Shows the main window with its design area at the given size.
void showCanvasAt(QSize size)
{
    // The main window comes up maximised. It is put back to the normal state first, so that the
    // sizes asked for below can take effect.
    Form1->setWindowState(Qt::WindowNoState);
    Form1->show();
    // Only the outer window can be resized, so the wanted change of the canvas is added to the
    // window's own size. If the window is 22 pixels taller than its canvas, a wish for 1280x698
    // asks for 1280x720. Events are processed before the canvas is measured again, and a further
    // pass corrects what is still off.
    for (int attempt = 0; attempt < 3 && canvas()->size() != size; ++attempt) {
        Form1->resize(Form1->size() + size - canvas()->size());
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(canvas()->size(), size);
}

// Polishing applies the style to the font, which a widget not yet shown may still lack. The size
// is in pixels, and Qt gives -1 for a font that was set in points.
int fontPixels(QWidget* widget)
{
    widget->ensurePolished();
    return widget->font().pixelSize();
}

// The controls that must never cover one another (the panels are drawn over
// what they cover on purpose; the background picture lies under all).
std::vector<QWidget*> sideBySide()
{
    // The overlap check sees just the controls named here, so a new control has to be added to be
    // covered by it. The order matters only for which name a failure prints first.
    return {Form1->TopAd, Form1->SideAd, Form1->Label1, Form1->CurrentBlindsLabel, Form1->AnteLabel,
            Form1->BlindsLabel, Form1->Label4, Form1->BreaksLabel, Form1->NextLevelLabel, Form1->PlayersRemLbl,
            Form1->PlayersRemainingLbl, Form1->Label6, Form1->AverageStack, Form1->Panel15,
            Form1->PlayersTrackBar, Form1->ManualPlayersLbl, Form1->ManualSetBtn, Form1->AddPlayerButton,
            Form1->RemovePlayerButton, Form1->RebuyAddonButton, Form1->ResultsButton};
}

// A widget inside a panel has coordinates relative to that panel, so its origin is mapped up to
// the canvas before widgets of different parents are compared. A child at x 10 in a panel at x 100
// gives 110.
QRect onCanvas(const QWidget* widget)
{
    return QRect(widget->mapTo(canvas(), QPoint(0, 0)), widget->size());
}

// Adds nothing to ClockGame. It gives these tests a suite name of their own and serves as the base
// of the parameterised fixture below.
class MainWindowLayout : public ClockGame {};

} // namespace

TEST_F(MainWindowLayout, DesignAreaShowsEveryControlAtItsDesignPlaceAndFont)
{
    showCanvasAt(canvas()->designSize());
    EXPECT_EQ(canvas()->designSize(), QSize(1016, 714));
    EXPECT_DOUBLE_EQ(canvas()->scale(), 1.0);
    const std::vector<QWidget*> placed = placedWidgets();
    // Guards the loop below, which would pass without checking anything if the list came back
    // empty.
    EXPECT_GE(placed.size(), 40u);
    for (QWidget* widget : placed) {
        const std::string name = widget->objectName().toStdString();
        EXPECT_EQ(widget->geometry(), canvas()->designGeometry(widget)) << name;
        if (canvas()->designFontPixels(widget) > 0) {
            EXPECT_EQ(fontPixels(widget), canvas()->designFontPixels(widget)) << name;
        }
        // The design texts fit their labels at the design font.
        if (auto* label = qobject_cast<FitLabel*>(widget)) {
            // The label's shown font equals its own font only while the text needs no shrinking.
            EXPECT_EQ(label->shownFont(), label->font()) << name << " does not fit its design text";
        }
    }
    // The sizes and fonts the window's description gives.
    EXPECT_EQ(Form1->GoldImage->size(), QSize(992, 486));
    EXPECT_EQ(Form1->TopAd->size(), QSize(936, 120));
    EXPECT_EQ(Form1->SideAd->size(), QSize(200, 200));
    // The loop above compares the widgets with the canvas's own record and would accept a wrong
    // record applied consistently. These literal numbers pin the record itself.
    const std::pair<QWidget*, int> fonts[] = {
        {Form1->BlindsLabel, 96}, {Form1->PrizeLabel, 91}, {Form1->Label1, 43}, {Form1->CurrentBlindsLabel, 48},
        {Form1->AnteLabel, 40}, {Form1->Label4, 35}, {Form1->BreaksLabel, 35}, {Form1->NextLevelLabel, 35},
        {Form1->PlayersRemLbl, 32}, {Form1->PlayersRemainingLbl, 48}, {Form1->Label6, 35},
        {Form1->AverageStack, 48}, {Form1->BreakTimeLabel, 32}, {Form1->PausedLbl, 64}};
    for (const auto& [widget, pixels] : fonts)
        EXPECT_EQ(fontPixels(widget), pixels) << widget->objectName().toStdString();
}

// One row of the parameterised test. The name becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct ScreenCase {
    const char* name;
    QSize area;  // the design area on that screen, below the menu
};

class MainWindowOnScreen : public MainWindowLayout, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(MainWindowOnScreen, PictureScalesUniformlyCentredAndNothingIsCutOrCovered)
{
    const QSize area = GetParam().area;
    showCanvasAt(area);
    // The tighter direction decides. For 1280x698 the ratios are 1.2598 and 0.9776, so the scale
    // is 0.9776, the picture is 993x698, and its left edge is at (1280 - 993) / 2 = 143 with its
    // top at 0. The design numbers are written out here so that the expectation does not lean on
    // the canvas under test.
    const double scale = std::min(area.width() / 1016.0, area.height() / 714.0);
    EXPECT_NEAR(canvas()->scale(), scale, 1e-9);
    const QRect picture(QPoint((area.width() - int(std::lround(1016 * scale))) / 2,
                               (area.height() - int(std::lround(714 * scale))) / 2),
                        QSize(int(std::lround(1016 * scale)), int(std::lround(714 * scale))));

    // Long texts an event may show.
    Form1->PrizeLabel->setText("PRIZE POOL: AUD $1234567");
    Form1->CurrentBlindsLabel->setText("100000/200000");
    Form1->NextLevelLabel->setText("Next Blind Level: 100000/200000");
    Form1->AverageStack->setText("12345678");
    // The text checks below skip a hidden label, so what starts hidden is shown before anything is
    // measured. The casts give the braced list one element type.
    for (QWidget* panel : {static_cast<QWidget*>(Form1->CappedPanel), static_cast<QWidget*>(Form1->OnBreakPanel),
                           static_cast<QWidget*>(Form1->PausedPanel)})
        panel->show();
    Form1->AnteLabel->show();

    for (QWidget* widget : placedWidgets()) {
        const std::string name = widget->objectName().toStdString();
        const QRect design = canvas()->designGeometry(widget);
        // Just the canvas's direct children can be compared with the picture's offset, because a
        // panel's child is placed relative to its panel. Such a child gets a null rectangle, which
        // skips the position check but not the checks after it. At 1280x698 a design x of 100
        // becomes 143 + 98 = 241.
        const QRect expected = widget->parentWidget() == canvas()
            ? QRect(picture.topLeft() + QPoint(int(std::lround(design.x() * scale)), int(std::lround(design.y() * scale))),
                    QSize(int(std::lround(design.width() * scale)), int(std::lround(design.height() * scale))))
            : QRect();
        if (!expected.isNull()) {
            // One pixel of tolerance, since rounding the edges and rounding position and size
            // separately can differ by one.
            EXPECT_NEAR(widget->x(), expected.x(), 1) << name;
            EXPECT_NEAR(widget->y(), expected.y(), 1) << name;
            EXPECT_NEAR(widget->width(), expected.width(), 1) << name;
            EXPECT_NEAR(widget->height(), expected.height(), 1) << name;
        }
        EXPECT_TRUE(canvas()->rect().contains(onCanvas(widget))) << name << " leaves the window";
        // Zero means that no design font is recorded. The floor of one is there because Qt needs a
        // pixel size above zero. At scale 0.9776 a 96 pixel font becomes 94.
        if (const int design = canvas()->designFontPixels(widget)) {
            EXPECT_EQ(fontPixels(widget), std::max(1, int(std::lround(design * scale)))) << name;
        }

        // The whole text shows: its width fits and its letters stand inside.
        auto* label = qobject_cast<QLabel*>(widget);
        if (!label || label->text().isEmpty() || widget->isHidden())
            continue;
        auto* fit = qobject_cast<FitLabel*>(label);
        // A FitLabel may draw with a smaller font than font() reports, so it is measured with the
        // font it shows. A plain label is measured with its own.
        const QFontMetrics metrics(fit ? fit->shownFont() : label->font());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width()) << name << " is cut";
        // The text line is taken as centred in the label, and lineTop goes negative when the line
        // is taller than the label. That is allowed as long as the ink fits: with height 40, line
        // height 48, ascent 38 and ink starting 30 above the baseline, the ink's top is -30 - 4 +
        // 38 = 4.
        const int lineTop = (label->height() - metrics.height()) / 2;
        const QRect ink = metrics.tightBoundingRect(label->text()).translated(0, lineTop + metrics.ascent());
        EXPECT_GE(ink.top(), 0) << name << " loses the top of its letters";
        EXPECT_LE(ink.bottom(), label->height()) << name << " loses the foot of its letters";
    }

    const std::vector<QWidget*> controls = sideBySide();
    // Starting j after i compares each pair once and never a control with itself: 21 controls make
    // 210 pairs.
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(onCanvas(controls[i]).intersects(onCanvas(controls[j])))
                << controls[i]->objectName().toStdString() << " covers " << controls[j]->objectName().toStdString();
}

// The design area below the menu bar on each screen a club may use, and twice the design.
INSTANTIATE_TEST_SUITE_P(Screens, MainWindowOnScreen,
                         ::testing::Values(ScreenCase{"Design", {1016, 714}}, ScreenCase{"Xga", {1024, 746}},
                                           ScreenCase{"Hd720", {1280, 698}}, ScreenCase{"Wxga", {1366, 746}},
                                           ScreenCase{"Sxga", {1280, 1002}}, ScreenCase{"Hd1080", {1920, 1058}},
                                           ScreenCase{"Double", {2032, 1428}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowLayout, AResizeCostsOneRelayoutAndPicturesFollow)
{
    showCanvasAt({1280, 698});
    // Read once the first size has settled, so that the relayouts of showing the window are not
    // counted.
    const int before = canvas()->relayoutCount();
    showCanvasAt({1920, 1058});
    EXPECT_EQ(canvas()->relayoutCount(), before + 1);
    // The height limits the scale here: 1058 / 714 is about 1.4818, which makes the picture
    // 1470x720.
    EXPECT_EQ(Form1->GoldImage->size(), QSize(int(std::lround(992 * canvas()->scale())),
                                              int(std::lround(486 * canvas()->scale()))));
    // Showing or hiding a panel, or a tick, relays nothing out.
    begin();
    Form1->CappedPanel->show();
    Form1->CappedPanel->hide();
    seconds(3);
    // Lets any layout request still in the queue run, as it would otherwise be missing from the
    // count below.
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas()->relayoutCount(), before + 1);
}

TEST_F(MainWindowLayout, ClockLabelsStayPutWhileTheBreakAndPausePanelsBlink)
{
    showCanvasAt({1366, 746});
    breaks({{"1", "5"}});
    begin();
    // Keyed by object name, so the placed widgets need distinct names; a shared name would keep
    // just the last widget's place.
    std::map<std::string, QRect> places;
    for (QWidget* widget : placedWidgets())
        places[widget->objectName().toStdString()] = widget->geometry();
    auto expectNothingMoved = [&](const std::string& when) {
        QCoreApplication::processEvents();
        for (QWidget* widget : placedWidgets())
            EXPECT_EQ(widget->geometry(), places[widget->objectName().toStdString()])
                << widget->objectName().toStdString() << " moved " << when;
    };

    seconds(60);
    // Stops the test here if the break has not begun, as the blink checks below would then prove
    // nothing.
    ASSERT_TRUE(OnBreak);
    std::string breakPanel;
    // Notes one character a tick, '#' for shown and '-' for hidden. Just one '-' is required, so
    // the rhythm of the break panel is left open.
    for (int tick = 0; tick < 12; ++tick) {
        seconds();
        breakPanel += Form1->OnBreakPanel->isHidden() ? '-' : '#';
        expectNothingMoved("at break tick " + std::to_string(tick));
    }
    EXPECT_NE(breakPanel.find('-'), std::string::npos);  // it did blink

    Form1->PauseTimerClick(Form1);
    std::string pausePanel;
    for (int tick = 0; tick < 4; ++tick) {
        // Calls the timer's handler directly instead of waiting for its interval. The pattern
        // expected below starts with '-', so the first call has to hide a panel that pausing has
        // shown.
        Form1->PausedTimerTimer(Form1);
        pausePanel += Form1->PausedPanel->isHidden() ? '-' : '#';
        expectNothingMoved("at pause blink " + std::to_string(tick));
    }
    EXPECT_EQ(pausePanel, "-#-#");
    Form1->PauseTimerClick(Form1);
    expectNothingMoved("after the pause");
}

namespace {

// Counts the paint events of the main window's text labels.
class PaintCounter : public QObject {
public:
    // A set, so it tells which labels were painted and not how often.
    std::set<std::string> painted;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted.insert(watched->objectName().toStdString());
        // Returning false passes the event on, so the label still paints itself.
        return false;
    }
};

} // namespace

TEST_F(MainWindowLayout, ALevelTickRepaintsOnlyTheLabelsItChanges)
{
    showCanvasAt({1280, 698});
    breaks({{"30", "10"}});
    begin();
    seconds();
    // Delivers the paints still pending from the window's showing and the first tick, before the
    // filter is installed and could record them.
    QCoreApplication::processEvents();
    PaintCounter counter;
    for (QLabel* label : canvas()->findChildren<QLabel*>())
        if (label != Form1->GoldImage)
            label->installEventFilter(&counter);
    seconds();
    // Paint events arrive through the event loop, so it has to run for a while after the tick.
    QTest::qWait(50);
    // Comparing whole sets fails both on an extra label and on one that should have been repainted
    // but was not.
    EXPECT_EQ(counter.painted, (std::set<std::string>{"BlindsLabel", "BreaksLabel"}));
}
