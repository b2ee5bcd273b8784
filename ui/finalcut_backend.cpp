// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/finalcut_parts.h"
#include "ui/finalcut_text.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace ui
{

namespace
{

// Toolkit arguments: the program's own command line is never handed over.
char programName[] = "velorin";
// Null-terminated as argv must be; toolkitArgc counts the name alone, not the null pointer.
char* toolkitArgv[] = {programName, nullptr};
const int toolkitArgc = 1;

// Forces a UTF-8 codeset before the toolkit reads the locale from the environment.
void forceUtf8Locale()
{
    // An empty name adopts the environment's locale, so that nl_langinfo reports its codeset. A
    // null result means that locale can't be set, which counts as not UTF-8 below.
    const char* loc = std::setlocale(LC_ALL, "");
    const char* codeset = loc ? nl_langinfo(CODESET) : nullptr;
    if (!codeset || std::strcmp(codeset, "UTF-8") != 0)
        setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "C");
}

} // namespace

namespace terminal
{

FString display(const std::string& modelText)
{
    return FString{toDisplayText(modelText)};
}

// Colour numbers of the model are the 16-colour text palette, which is FColor 0 ... 15.
FColor colour(int n)
{
    return static_cast<FColor>(std::clamp(n, 0, 15));
}

// A negative int cast to size_t would turn into a huge size. A boxed label of width 1 asks for
// cells(1 - 2), and gets 1.
std::size_t cells(int n)
{
    return static_cast<std::size_t>(std::max(n, 1));
}

} // namespace terminal

void TerminalBackend::Impl::start()
{
    if (!isatty(STDIN_FILENO))
        throw std::runtime_error("the terminal program needs a terminal on standard input");
    forceUtf8Locale();
    app = std::make_unique<App>(toolkitArgc, toolkitArgv);
    // Before any widget: otherwise the first show() applies the theme over our colours.
    app->initTerminal();
    std::setlocale(LC_NUMERIC, "C");
    if (signalHandlersWanted.load())
        setTerminationHandlers();
    setFaultHandlers();
    applyTheme();
    appliedColours = forms.screenColours();

    for (const auto& f : forms.forms())
        if (f->windowState() == WindowState::Maximised && !mainForm)
            mainForm = f.get();
    if (!mainForm)
        throw std::logic_error("no maximised main form in the design");

    main = make<MainWindow>(app.get());
    // One row less than the desktop: an 80 by 25 terminal gives a main window of 80 by 24.
    main->setGeometry(FPoint{1, 1}, FSize{app->getDesktopWidth(),
                                          std::max<std::size_t>(1, app->getDesktopHeight() - 1)});
    FWidget::setMainWidget(main);
    bar = make<ModelMenuBar>(main);
    buildMenus();

    // Room for each form up front, so adding views up to that count doesn't reallocate and leave
    // references or pointers to a FormView dangling.
    views.reserve(forms.forms().size());
    views.push_back(FormView{mainForm, nullptr, {}, 0, 0, false});
    buildControls(views.back(), main);
    for (const auto& f : forms.forms())
        if (f.get() != mainForm)
            buildForm(*f);

    notice = make<ScreenNotice>(main);
    notice->hide();
    screenWidth = app->getDesktopWidth();
    screenHeight = app->getDesktopHeight();
    forms.screenResized(static_cast<int>(screenWidth), static_cast<int>(screenHeight));

    for (auto& fv : views)
        applyForm(fv, true);
    syncMenus();
    main->show();
    // Hooked up last, so no turn can run on a half-built widget tree.
    app->onTurn = [this] { turn(); };
}

void TerminalBackend::Impl::teardown()
{
    // A null app marks a finished teardown, which makes a second call do nothing.
    if (!app)
        return;
    app->onTurn = nullptr;
    forms.setDialogs(nullptr);
    // Widgets go before the application object, which gives the terminal back.
    while (!made.empty())
    {
        // Newest first: a child is made after the parent handed to it, so it is deleted before
        // that parent.
        delete made.back();
        made.pop_back();
    }
    main = nullptr;
    bar = nullptr;
    views.clear();
    titles.clear();
    app.reset();
}

// ---- Public ----

TerminalBackend::TerminalBackend(Forms& forms) : impl_(std::make_unique<Impl>(*this, forms))
{
    // If start() throws, the model has not yet been given a pointer to this object.
    impl_->start();
    forms.setDialogs(this);
}

TerminalBackend::~TerminalBackend()
{
    impl_->teardown();
}

void TerminalBackend::refresh()
{
    Impl& m = *impl_;
    if (!m.app)
        return;
    m.sync();
    m.app->flushNow();
}

void TerminalBackend::discardTypedInput()
{
    if (!impl_->app)
        return;
    // Typed keys can wait in two places: the terminal driver's queue, and the toolkit's buffer of
    // bytes already read. Clearing just one would let the rest through.
    tcflush(STDIN_FILENO, TCIFLUSH);
    finalcut::FKeyboard::getInstance().clearKeyBuffer();
}

void TerminalBackend::beep()
{
    if (impl_->app)
        finalcut::FVTerm::getFOutput()->beep();
}

} // namespace ui
