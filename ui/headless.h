// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The headless backend of the tests: the model is the whole state, modal boxes are answered
// from a script, and the idle step runs when the test says so.
//
//   HeadlessBackend ui(forms);
//   ui.expectMessageBox(ui::box::answerYes);       // the next message box gets Yes
//   ui.expectInput("PA");                          // the next input box gets "PA"
//   ui.choose(MenuFichier::Quit);                  // opens File, chooses Quit
//   ui.runPasses(5);
//
// A box the test did not script fails the test with the box's text and is answered OK / "".
#include "ui/event_loop.h"
#include "ui/forms.h"

#include <deque>
#include <string>
#include <vector>

namespace ui
{

struct ShownBox
{
    bool input = false;
    std::string text; // message text or prompt
    int type = 0;
    std::string title;
    std::string defaultText;
    int answer = 0;
    std::string answerText;
};

class HeadlessBackend : public EventLoop, public Dialogs
{
  public:
    explicit HeadlessBackend(Forms& forms);
    ~HeadlessBackend() override;

    // ---- Script of modal boxes ----
    void expectMessageBox(int answer = box::answerOk);
    void expectInput(const std::string& answer);
    // Runs when a box is shown, before it is answered (the test looks at the screen).
    std::function<void(const ShownBox&)> onBox;
    const std::vector<ShownBox>& boxes() const { return boxes_; }
    std::vector<ShownBox> takeBoxes();
    bool scriptUsedUp() const { return answers_.empty(); }

    // ---- User actions ----
    // Opens the item's title (the pause hook runs) and chooses the item.
    bool choose(const std::string& arrayName, int index);
    bool choose(ItemId id) { return choose(id.array, id.index); }
    // Opens a title and closes it again without choosing.
    void openTitle(const std::string& object);
    void openTitle(TitleId id) { openTitle(id.object); }
    bool pressShortcut(const Shortcut& s) { return forms_.pressShortcut(s); }
    bool click(const std::string& formName, const std::string& control, int index = -1);
    bool click(const ControlId& id) { return forms_.click(forms_.control(id)); }
    bool doubleClick(const std::string& formName, const std::string& control, int index = -1);
    bool doubleClick(const ControlId& id) { return forms_.doubleClick(forms_.control(id)); }
    // Types text into a text box, as the operator's edit leaves it (the whole new text).
    bool type(const ControlId& id, const std::string& text)
    {
        return forms_.changeText(forms_.control(id), text);
    }
    void pressKey(const std::string& formName, int keyCode, int shift = 0);
    void pressKey(FormId id, int keyCode, int shift = 0) { pressKey(id.name, keyCode, shift); }
    bool closeWindow(const std::string& formName);
    bool closeWindow(FormId id) { return closeWindow(id.name); }
    void moveWindow(const std::string& formName, int top, int left);
    void moveWindow(FormId id, int top, int left) { moveWindow(id.name, top, left); }

    // ---- The loop ----
    // Runs the idle step n times (fewer when it asks to stop). Returns the number run.
    int runPasses(int n);
    // Runs idle steps until `until` holds or `limit` steps ran; true when it holds.
    bool runUntil(const std::function<bool()>& until, int limit = 100000);
    bool stopped() const { return stopped_; }
    // Turns of the loop while a menu is open or a box holds it (call it from onBox, or
    // between openTitle and choose): the hold hook runs once each.
    void hold(int turns = 1);
    // Called on each turn of pumpUntil (a test can act, or advance its clock, there), before
    // the hold hook of that turn.
    std::function<void()> onPump;
    int pumpTurns() const { return pumpTurns_; }

    // EventLoop
    void run(const std::function<IdleResult()>& idle) override;
    void pumpUntil(const std::function<bool()>& done) override;
    void refresh() override {}
    void discardTypedInput() override { ++discards_; }
    int discardedInputs() const { return discards_; }

    // Dialogs
    int messageBox(const std::string& text, int type, const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override;

    // The idle step that runPasses drives (set by run(), or directly by a test).
    std::function<IdleResult()> idle;

  private:
    struct Answer
    {
        bool input;
        int button;
        std::string text;
    };
    Forms& forms_;
    std::deque<Answer> answers_;
    std::vector<ShownBox> boxes_;
    bool stopped_ = false;
    int pumpTurns_ = 0;
    int discards_ = 0;
};

} // namespace ui
