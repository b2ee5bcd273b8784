// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/headless.h"

#include <gtest/gtest.h>

namespace ui
{

// Stands in for a screen and an operator: the test's actions are looked up by name in forms_ and
// passed on, while modal boxes reach this object because it registers itself as the dialogs of
// forms_. A box takes the front of the answer script, is shown to onBox and is then recorded. The
// loop calls share idle and stopped_, which nothing here clears once it is set. The Forms must
// outlive this object, since the destructor writes to it.
HeadlessBackend::HeadlessBackend(Forms& forms) : forms_(forms)
{
    forms_.setDialogs(this);
}

HeadlessBackend::~HeadlessBackend()
{
    forms_.setDialogs(nullptr);
}

void HeadlessBackend::expectMessageBox(int answer)
{
    answers_.push_back({false, answer, {}});
}

void HeadlessBackend::expectInput(const std::string& answer)
{
    answers_.push_back({true, 0, answer});
}

std::vector<ShownBox> HeadlessBackend::takeBoxes()
{
    std::vector<ShownBox> b;
    // The swap empties boxes_, so the next call returns just the boxes shown after this one.
    b.swap(boxes_);
    return b;
}

int HeadlessBackend::messageBox(const std::string& text, int type, const std::string& title)
{
    ShownBox shown{false, text, type, title, {}, box::answerOk, {}};
    // The script is one queue for both kinds of box, so order matters: an input answer at the
    // front fails a message box and stays queued for the next input box.
    if (answers_.empty() || answers_.front().input)
    {
        ADD_FAILURE() << "unexpected message box \"" << title << "\": " << text;
    }
    else
    {
        shown.answer = answers_.front().button;
        answers_.pop_front();
    }
    // The hook sees the answer already filled in, but boxes() does not hold this box until the
    // hook returns.
    if (onBox)
        onBox(shown);
    boxes_.push_back(shown);
    return shown.answer;
}

std::string HeadlessBackend::inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText)
{
    ShownBox shown{true, prompt, 0, title, defaultText, 0, {}};
    if (answers_.empty() || !answers_.front().input)
    {
        ADD_FAILURE() << "unexpected input box \"" << title << "\": " << prompt;
    }
    else
    {
        shown.answerText = answers_.front().text;
        answers_.pop_front();
    }
    if (onBox)
        onBox(shown);
    boxes_.push_back(shown);
    return shown.answerText;
}

bool HeadlessBackend::choose(const std::string& arrayName, int index)
{
    MenuItem& item = forms_.item(arrayName, index);
    // A disabled title ends the action before it is opened, so the item is not chosen.
    if (!item.title().enabled())
        return false;
    forms_.openTitle(item.title());
    return forms_.chooseItem(item);
}

void HeadlessBackend::openTitle(const std::string& object)
{
    forms_.openTitle(forms_.title(object));
}

bool HeadlessBackend::click(const std::string& formName, const std::string& control, int index)
{
    return forms_.click(forms_.form(formName).control(control, index));
}

bool HeadlessBackend::doubleClick(const std::string& formName, const std::string& control,
                                  int index)
{
    return forms_.doubleClick(forms_.form(formName).control(control, index));
}

void HeadlessBackend::pressKey(const std::string& formName, int keyCode, int shift)
{
    forms_.keyDown(forms_.form(formName), keyCode, shift);
}

bool HeadlessBackend::closeWindow(const std::string& formName)
{
    return forms_.requestClose(forms_.form(formName));
}

void HeadlessBackend::moveWindow(const std::string& formName, int top, int left)
{
    forms_.form(formName).movedTo(top, left);
}

int HeadlessBackend::runPasses(int n)
{
    int ran = 0;
    // The step that asks to stop is counted too: if the third of five does, the result is 3 and
    // later calls return 0. An unset idle also ends the loop, as calling an empty function would
    // throw.
    while (ran < n && !stopped_ && idle)
    {
        ++ran;
        if (idle().stop)
            stopped_ = true;
    }
    return ran;
}

bool HeadlessBackend::runUntil(const std::function<bool()>& until, int limit)
{
    for (int i = 0; i < limit && !stopped_ && idle; ++i)
    {
        if (until())
            return true;
        if (idle().stop)
            stopped_ = true;
    }
    // The condition is tested before each step, so this last test catches one met by the final
    // step, or a limit of 0.
    return until();
}

void HeadlessBackend::hold(int turns)
{
    for (int i = 0; i < turns; ++i)
        forms_.held();
}

void HeadlessBackend::run(const std::function<IdleResult()>& idleStep)
{
    // Stores the step and returns at once; it first runs when runPasses or runUntil calls it.
    idle = idleStep;
}

void HeadlessBackend::pumpUntil(const std::function<bool()>& done)
{
    // Bounded, so a wait that never ends fails the test instead of hanging it.
    for (int i = 0; i < 1000000; ++i)
    {
        if (done())
            return;
        // Counted before the hook, so onPump reads 1 on the first turn.
        ++pumpTurns_;
        if (onPump)
            onPump();
        forms_.held();
    }
    ADD_FAILURE() << "pumpUntil: the wait never ended";
}

} // namespace ui
