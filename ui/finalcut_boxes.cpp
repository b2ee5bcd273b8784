// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/finalcut_parts.h"
#include "ui/finalcut_text.h"

#include <algorithm>

namespace ui
{

namespace
{

// The input box: prompt, one line of text, OK and Cancel.
class InputDialog : public FDialog
{
  public:
    InputDialog(FWidget* parent, const FString& title, const std::wstring& prompt,
                const FString& initial, int promptRows, int width)
        : FDialog(parent)
    {
        setText(title);
        setModal();
        unsetShadow();
        setResizeable(false);
        setMinimizable(false);
        const int height = promptRows + 8; // title, frame, prompt, blank, edit, blank, buttons
        const int screenW = static_cast<int>(getDesktopWidth());
        const int screenH = static_cast<int>(getDesktopHeight());
        setGeometry(
            FPoint{std::max(1, (screenW - width) / 2 + 1), std::max(1, (screenH - height) / 3 + 1)},
            FSize{cells(width), cells(height)});
        label_.setText(FString{prompt});
        label_.setGeometry(FPoint{2, 1}, FSize{cells(width - 4), cells(promptRows)});
        edit_.setText(initial);
        edit_.setGeometry(FPoint{2, promptRows + 2}, FSize{cells(width - 4), 1});
        edit_.addCallback("activate", [this] { done(ResultCode::Accept); });
        ok_.setGeometry(FPoint{width / 2 - 12, promptRows + 4}, FSize{10, 1});
        ok_.addCallback("clicked", [this] { done(ResultCode::Accept); });
        cancel_.setGeometry(FPoint{width / 2 + 1, promptRows + 4}, FSize{10, 1});
        cancel_.addCallback("clicked", [this] { done(ResultCode::Reject); });
        edit_.setFocus();
    }
    FString text() const { return edit_.getText(); }

  private:
    void onClose(finalcut::FCloseEvent* ev) override
    {
        ev->ignore();
        done(ResultCode::Reject);
    }

    FLabel label_{this};
    finalcut::FLineEdit edit_{this};
    // No access letters: Alt+C is the Control menu's, and nothing behind the box may seem to
    // answer it. Enter is OK, Escape is Cancel.
    FButton ok_{"OK", this};
    FButton cancel_{"Cancel", this};
};

} // namespace

int TerminalBackend::messageBox(const std::string& text, int type, const std::string& title)
{
    Impl& m = *impl_;
    const bool yesNo = box::isYesNo(type);
    if (!m.app || m.closing)
        return yesNo ? box::answerNo : box::answerOk;
    using Button = finalcut::FMessageBox::ButtonType;
    std::string lines = text;
    std::replace(lines.begin(), lines.end(), '\r', '\n');
    m.sync();
    FWidget* const active = FWidget::getActiveWindow();
    Button answer = Button::Reject;
    {
        finalcut::FMessageBox mb{display(title),
                                 display(lines),
                                 yesNo ? Button::Yes : Button::Ok,
                                 yesNo ? Button::No : Button::Reject,
                                 Button::Reject,
                                 m.main};
        // No icons on a terminal: the type is shown as a headline, which takes two rows. A box
        // that would not fit the screen with them goes without (the tracking setup's 15 lines
        // on 25 rows).
        // Rows of the box: title bar, frame, a blank row above and two below the text, the
        // button with its shadow; the headline adds itself and a blank row.
        const auto textRows =
            static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n') + 1);
        const bool headline = textRows + 9 + 2 <= m.app->getDesktopHeight();
        const auto& theme = FWidget::getColorTheme();
        FString kind;
        switch (box::iconOf(type))
        {
        case box::critical:
            kind = "(X) Critical";
            mb.setForegroundColor(theme->error_box_fg);
            mb.setBackgroundColor(theme->error_box_bg);
            break;
        case box::exclamation:
            kind = "/!\\ Warning";
            break;
        case box::information:
            kind = "(i) Information";
            break;
        default:
            break;
        }
        if (headline && !kind.isEmpty())
            mb.setHeadline(kind);
        // The box focuses its first button; the window shows with the focus it was left.
        if (box::defaultsToSecond(type))
        {
            int n = 0;
            for (auto* child : mb.getChildren())
                if (auto* b = dynamic_cast<FButton*>(child); b && ++n == 2)
                    b->setFocus();
        }
        answer = mb.exec();
    }
    // Once the box is gone.
    m.returnFocus(active);
    switch (answer)
    {
    case Button::Yes:
        return box::answerYes;
    case Button::No:
        return box::answerNo;
    case Button::Ok:
        return box::answerOk;
    default:
        return yesNo ? box::answerNo : box::answerOk; // Escape
    }
}

std::string TerminalBackend::inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText)
{
    Impl& m = *impl_;
    if (!m.app || m.closing)
        return {};
    m.sync();
    std::wstring shown;
    int rows = 0;
    std::size_t widest = 20;
    for (const auto& line : splitLines(prompt))
    {
        if (rows++ > 0)
            shown += L'\n';
        const std::wstring w = toDisplayText(line);
        widest = std::max(widest, w.size());
        shown += w.empty() ? L" " : w;
    }
    // The title stands whole in the title bar, beside the control-menu button.
    widest = std::max(widest, display(title).getLength() + 4);
    const int width = static_cast<int>(std::min<std::size_t>(widest + 6, 76));
    FWidget* const active = FWidget::getActiveWindow();
    std::wstring text;
    {
        InputDialog dlg{m.main, display(title), shown, display(defaultText), rows, width};
        if (dlg.exec() == FDialog::ResultCode::Accept)
            text = dlg.text().toWString();
    }
    // Once the box is gone.
    m.returnFocus(active);
    // No hide() here: hiding a modal dialog once more would end the loop around this call.
    return toModelText(text);
}

} // namespace ui
