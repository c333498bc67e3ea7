/*
 * Tests the log view: the colour of each message level, messages that continue the current line,
 * empty messages, clearing, the borderless read-only rich text it holds, the text filling the view
 * while keeping off its edges, and new lines coming into view after the user scrolled up. Each
 * test gets a fresh shown frame holding the view, made in SetUp and destroyed in TearDown. Events
 * are pumped after each step so the window exists on screen before a test and is gone before the
 * next one.
 */
#include "app/LogView.h"

#include "support/GtkInput.h"
#include "support/TextInView.h"
#include "support/WxStringPrinter.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <functional>

namespace {

class LogViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "log");
        view = new LogView(frame, 10011, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE, "LogView");
        frame->Show();
        // Pumping lets the frame be realised before tests read styles, positions or scroll state.
        pumpEvents();
    }
    void TearDown() override
    {
        frame->Destroy();
        // Destroy only schedules deletion, so pumping lets the frame go before the next test
        // builds its own.
        pumpEvents();
    }

    // Reads the style of the single character at the position. If the control cannot report it,
    // the expectation records a failure and the colour of a default style is returned.
    wxColour colourAt(long position)
    {
        wxTextAttr style;
        EXPECT_TRUE(view->text->GetStyle(position, style));
        return style.GetTextColour();
    }

    wxFrame *frame = nullptr;
    LogView *view = nullptr;
};

TEST_F(LogViewTest, EachLevelHasItsColour)
{
    view->logError("error\n");
    view->logWarning("warning\n");
    view->logInfo("info\n");
    view->logNote("note\n");

    EXPECT_EQ(view->text->GetValue(), "error\nwarning\ninfo\nnote\n");
    // The messages take offsets 0–5, 6–13, 14–18 and 19–23, so 1, 7, 15 and 20 each fall inside
    // one message.
    EXPECT_EQ(colourAt(1), wxColour(128, 0, 0));
    EXPECT_EQ(colourAt(7), wxColour(128, 64, 0));
    EXPECT_EQ(colourAt(15), wxColour(0, 128, 0));
    EXPECT_EQ(colourAt(20), wxColour(0, 128, 128));
}

TEST_F(LogViewTest, AMessageWithoutLineBreakIsContinued)
{
    view->logError("Couldn't open the Manual.");
    view->logInfo("next\n");
    // The error without a line break takes offsets 0–24 and "next" follows at 25–28 on the same
    // line. The info message's closing newline gives the second, empty line.
    EXPECT_EQ(view->text->GetNumberOfLines(), 2);
    EXPECT_EQ(view->text->GetLineText(0), "Couldn't open the Manual.next");
    EXPECT_EQ(colourAt(2), wxColour(128, 0, 0));
    // Offset 27 lies in "next", so the info colour holds there even on the error's line.
    EXPECT_EQ(colourAt(27), wxColour(0, 128, 0));
}

TEST_F(LogViewTest, AnEmptyMessageAddsNothing)
{
    view->logWarning("a\n");
    view->logError("");
    EXPECT_EQ(view->text->GetValue(), "a\n");
    // The empty error adds no text and leaves the warning's colour on its character unchanged.
    EXPECT_EQ(colourAt(0), wxColour(128, 64, 0));
}

TEST_F(LogViewTest, AfterClearTheNextMessageStartsAtZeroInItsColour)
{
    view->logError("old\n");
    view->clear();
    EXPECT_EQ(view->text->GetLastPosition(), 0);
    view->logInfo("new\n");
    EXPECT_EQ(view->text->GetValue(), "new\n");
    // The first character takes the info colour, not the cleared error's.
    EXPECT_EQ(colourAt(0), wxColour(0, 128, 0));
}

TEST_F(LogViewTest, ReadOnlyRichTextWithoutBorders)
{
    EXPECT_EQ(view->GetBorder(), wxBORDER_NONE);
    EXPECT_EQ(view->text->GetBorder(), wxBORDER_NONE);
    EXPECT_FALSE(view->text->IsEditable());
    EXPECT_TRUE(view->text->IsMultiLine());
    EXPECT_TRUE(view->text->HasFlag(wxTE_RICH2));
    EXPECT_EQ(view->text->GetName(), "text");
    EXPECT_EQ(view->text->GetParent(), view);
}

TEST_F(LogViewTest, TheTextFillsTheViewAtOnce)
{
    // No events are pumped here, so the text must follow the view's size at once rather than after
    // a later layout pass.
    view->SetSize(0, 0, 300, 200);
    EXPECT_EQ(view->text->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(view->text->GetSize(), wxSize(300, 200));
    view->SetSize(0, 0, 123, 45);
    EXPECT_EQ(view->text->GetSize(), wxSize(123, 45));
}

// The text keeps the toolkit's usual border from the view's edges, as text
// does in the toolkit's own text fields, instead of touching them.
TEST_F(LogViewTest, TheTextKeepsOffTheEdges)
{
    view->SetSize(0, 0, 300, 200);
    view->logInfo("first line\n");
    // Pumping lets the control lay out its text before its coordinates are read.
    pumpEvents();
    const wxPoint first = view->text->PositionToCoords(0);
    const int border = wxSizerFlags::GetDefaultBorder();
    EXPECT_GE(border, 1);
    EXPECT_GE(first.x, border);
    EXPECT_GE(first.y, border);
}

// New lines end in view even when the user had scrolled the text up before
// they came, whether they come one by one, together, as one message of
// several lines or as one line too long for the width; and once they stop,
// the text stays where the user scrolls it, with the wheel or the scroll bar.
TEST_F(LogViewTest, NewLinesEndInViewAfterTheUserScrolledUp)
{
    view->SetSize(0, 0, 300, 120);
    // Forty lines in a 120-pixel-high view give the text room to scroll.
    for (int i = 0; i < 40; ++i)
        view->logInfo(wxString::Format("earlier line %d\n", i));
    struct Case {
        const char *name;
        std::function<void(LogView *)> append;
    };
    const Case cases[] = {
        {"one by one",
         [](LogView *log) {
             for (int i = 0; i < 10; ++i) {
                 log->logInfo(wxString::Format("line %d\n", i));
                 // Pumping after each line lets the control react between lines, unlike the
                 // "together" case.
                 pumpEvents();
             }
         }},
        {"together",
         [](LogView *log) {
             for (int i = 0; i < 10; ++i)
                 log->logWarning(wxString::Format("line %d\n", i));
         }},
        {"several lines in one message", [](LogView *log) { log->logError("first\nsecond\nthird\nfourth\n"); }},
        {"a line wider than the text",
         [](LogView *log) {
             wxString line;
             while (line.length() < 150)
                 line += "a long message ";
             // Ten 15-character pieces make a 150-character line.
             log->logInfo(line + "\n");
         }},
    };
    for (const Case &c : cases) {
        // Each case starts scrolled to the top, so the view must bring the end into view itself.
        dragScrollBarToTop(view->text);
        ASSERT_TRUE(pumpUntil([this] { return scrollPosition(view->text) == 0; }, "the text to scroll to the top"))
            << c.name;
        c.append(view);
        pumpEvents();
        EXPECT_TRUE(pumpUntil([this] { return lastLineInView(view->text); }, "the last line to come into view"))
            << c.name;
    }

    // The wheel moves the text up from its end, and it stays there.
    const double end = scrollPosition(view->text);
    wheelUp(view->text);
    ASSERT_TRUE(pumpUntil([this, end] { return scrollPosition(view->text) < end; }, "the wheel to scroll the text"));
    const double wheeled = scrollPosition(view->text);
    // Pumping again shows that nothing pulls the text back to its end once messages stop.
    pumpEvents();
    EXPECT_EQ(scrollPosition(view->text), wheeled);
    EXPECT_FALSE(lastLineInView(view->text));

    dragScrollBarToTop(view->text);
    ASSERT_TRUE(pumpUntil([this] { return scrollPosition(view->text) == 0; }, "the text to scroll to the top"));
    // Pumping after the drag shows the scroll bar's position holds.
    pumpEvents();
    EXPECT_EQ(scrollPosition(view->text), 0);
    EXPECT_TRUE(lineInView(view->text, 0));
}

}  // namespace
