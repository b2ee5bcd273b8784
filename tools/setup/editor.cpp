// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/setup/editor.h"

#include "tools/setup/editor_design.h"
#include "tools/setup/editor_ids.h"

#include <cstring>

namespace setuptool
{
namespace
{

// Joins the setup editor's forms to its model in both directions. A handler passes an edit or
// command to the model and then calls render, which copies the model's state back into the
// controls; the handlers keep no setup data themselves. connectHandlers must run first, once the
// forms are defined, because it looks up the controls that render writes, and render does nothing
// until then. The model's questions and notices come back through FormsOperator, which renders
// before it opens a box. Editor::shown and shownRevision remember what was last displayed, so that
// unchanged parts are skipped.
int iconType(base::Icon icon)
{
    switch (icon)
    {
    case base::Icon::Critical:
        return ui::box::critical;
    case base::Icon::Information:
        return ui::box::information;
    case base::Icon::Exclamation:
        break;
    }
    return ui::box::exclamation;
}

// Matches by form name; a form that is not a page, such as the chooser, falls back to the Station
// page.
Page pageOf(ui::FormId form)
{
    for (int p = 0; p < pageCount; ++p)
        if (std::strcmp(form.name, pages[p].name) == 0)
            return static_cast<Page>(p);
    return Page::Station;
}

// The model numbers the correction boxes in one run, all azimuth values first and then all
// elevation values. With 36 groups, box 35 is the last azimuth value and box 40 is elevation row
// 4.
ui::ControlId correctionBox(int i)
{
    return i < correctionGroups ? azimuthCorrection(i) : elevationCorrection(i - correctionGroups);
}

void setCaption(ui::Control& c, const std::string& text)
{
    // A box that already holds the model's text is left alone, so the render set off by typing
    // does not rewrite the box being typed into when the model returns the same text.
    if (c.caption() != text)
        c.setCaption(text);
}

// The windows the model shows: the chooser with its list filled anew, or the page; the first
// field of every page focused when a setup was opened.
void showWindows(Editor& e, bool always)
{
    const EditorModel& m = e.model;
    // The two opening counters catch what the flags cannot: opening a second setup over the first
    // leaves opened, chooser and page as they were, but setupOpenings differs.
    const Editor::Shown now{m.opened(), m.chooserShown(), m.page(), m.setupOpenings(),
                            m.chooserOpenings()};
    Editor::Shown& was = e.shown;
    ui::Forms& forms = e.forms;
    if (now.setupOpenings != was.setupOpenings)
    {
        // Typing goes at once into the first field of whichever page is shown.
        for (const ui::FormId page : pages)
            forms.form(page).focusFirst();
    }
    ui::Form& chooser = forms.form(FeuilleChoixFichier);
    if (now.chooserOpenings != was.chooserOpenings)
    {
        ui::Control& list = forms.control(ListeFichier);
        list.setItems(m.chooserFiles());
        // The list is filled anew, so an old selection could point at another file. OK stays
        // disabled until a click selects an entry.
        list.setListIndex(-1);
        forms.control(BoutonOK).setEnabled(false);
        // Centred across, a third of the spare height down: on an 80 by 25 screen a chooser 35
        // wide and 16 high lands at column 22, row 3.
        chooser.setLeft((forms.screenWidth - chooser.width()) / 2);
        chooser.setTop((forms.screenHeight - chooser.height()) / 3);
    }
    if (always || now.opened != was.opened || now.chooser != was.chooser || now.page != was.page ||
        now.setupOpenings != was.setupOpenings || now.chooserOpenings != was.chooserOpenings)
    {
        for (int p = 0; p < pageCount; ++p)
        {
            // At most one page is visible, and none while the chooser is up or before a setup is
            // opened.
            forms.form(pages[p]).setVisible(now.opened && !now.chooser &&
                                            now.page == static_cast<Page>(p));
        }
        chooser.setVisible(now.chooser);
    }
    was = now;
}

// Every control shows the model's state.
void render(Editor& e, bool alwaysShowWindows = false)
{
    // Doubles as the sign that connectHandlers has run. That function fills every lookup before
    // its own first render, so the other pointers can be used unchecked below.
    if (!e.fieldBoxes[0])
        return; // not connected yet
    const EditorModel& m = e.model;
    showWindows(e, alwaysShowWindows);
    e.mainWindow->setCaption(m.windowCaption());
    for (int p = 0; p < pageCount; ++p)
        e.pageForms[at(p)]->setCaption(m.pageCaption(static_cast<Page>(p)));
    // Everything below depends on the revision alone; the windows and their captions above are
    // brought up to date on each call.
    if (m.revision() == e.shownRevision)
        return;
    // Noted before the controls are written, so a render entered again for the same revision stops
    // at the check above.
    e.shownRevision = m.revision();
    for (int i = 0; i < fieldCount; ++i)
    {
        setCaption(*e.fieldBoxes[at(i)], m.fieldText(i));
        if (ui::Control* mk = e.fieldMarks[at(i)])
            mk->setVisible(m.marked(i));
    }
    for (int i = 0; i < correctionFieldCount; ++i)
        setCaption(*e.correctionBoxes[at(i)], m.correctionText(i));
    for (int g = 0; g < correctionGroups; ++g)
        e.correctionMarks[at(g)]->setVisible(m.correctionMarked(g));
    for (int p = 0; p < pageCount; ++p)
    {
        ui::Control& area = *e.statusAreas[at(p)];
        // The model gets the size of the area in rows and columns, which differs from page to
        // page.
        setCaption(area, m.statusText(static_cast<Page>(p), area.geometry().height,
                                      area.geometry().width));
    }

    e.saveItem->setEnabled(m.saveOffered());
    e.saveAnywayItem->setEnabled(m.saveAnywayOffered());
    for (int p = 0; p < pageCount; ++p)
    {
        e.viewItems[at(p)]->setEnabled(m.opened());
        e.viewItems[at(p)]->setChecked(m.opened() && m.page() == static_cast<Page>(p));
    }
    setCaption(*e.correctionFileLine, m.correctionFileLine());
}

void chooserOk(Editor& e)
{
    const ui::Control& list = e.forms.control(ListeFichier);
    const int i = list.listIndex();
    // A double click can arrive with nothing selected, when the index is -1.
    if (i < 0 || i >= static_cast<int>(list.items().size()))
        return;
    e.model.chooseFile(list.items()[at(i)]);
    render(e);
}

// A model command, then the forms show its outcome.
template <typename Command> auto command(Editor& e, Command c)
{
    // The editor is captured by reference and the command by copy, since the handler lives on
    // after this call; the Editor must outlive the clicks.
    return [&e, c]
    {
        c(e.model);
        render(e);
    };
}

} // namespace

// boxes is declared before model because the model is given a reference to it. The lambda holds
// this object's address, so an Editor must stay where it was built.
Editor::Editor(ui::Forms& f) : forms(f), boxes(f, [this] { render(*this); }), model(boxes) {}

bool FormsOperator::confirm(const Question& q)
{
    // The box waits for an answer, so the forms are brought up to date first and the operator
    // decides with the current state in view.
    beforeBox();
    // No is the second button and the default, unless the question sets yesByDefault. An answer
    // other than Yes counts as No.
    const int type = ui::box::criticalYesNo + (q.yesByDefault ? 0 : ui::box::defaultSecond);
    return forms.messageBox(q.text, type, q.title) == ui::box::answerYes;
}

void FormsOperator::tell(const Notice& n)
{
    beforeBox();
    forms.messageBox(n.text, iconType(n.icon), programTitle);
}

std::string FormsOperator::input(const std::string& prompt, const std::string& title)
{
    beforeBox();
    return forms.inputBox(prompt, title, "");
}

void connectHandlers(Editor& e)
{
    ui::Forms& forms = e.forms;
    for (int i = 0; i < fieldCount; ++i)
    {
        const FieldInfo& info = fieldInfo(i);
        ui::Control& box = forms.control(field(info.page, i));
        e.fieldBoxes[at(i)] = &box;
        // Only the first field of a row owns the mark. The minutes of a latitude point to the
        // degrees field, so their entry stays null and render skips it.
        e.fieldMarks[at(i)] = info.markIndex == i ? &forms.control(mark(info.page, i)) : nullptr;
        box.onChange = [&e, &box, i]
        {
            e.model.editField(i, box.caption());
            render(e);
        };
    }
    for (int i = 0; i < correctionFieldCount; ++i)
    {
        ui::Control& box = forms.control(correctionBox(i));
        e.correctionBoxes[at(i)] = &box;
        box.onChange = [&e, &box, i]
        {
            e.model.editCorrection(i, box.caption());
            render(e);
        };
    }
    for (int g = 0; g < correctionGroups; ++g)
        e.correctionMarks[at(g)] = &forms.control(correctionMark(g));
    // Both lists are indexed by Page and must keep the order of pages[]; a swap would put one
    // page's status text on another.
    const ui::ControlId statuses[pageCount] = {StationStatus, AntennaStatus, CorrectionStatus};
    const ui::ItemId views[pageCount] = {MenuVue::Station, MenuVue::Antenna, MenuVue::Corrections};
    for (int p = 0; p < pageCount; ++p)
    {
        e.statusAreas[at(p)] = &forms.control(statuses[p]);
        e.pageForms[at(p)] = &forms.form(pages[p]);
        e.viewItems[at(p)] = &forms.item(views[p]);
    }
    e.correctionFileLine = &forms.control(CorrectionFileLine);
    e.mainWindow = &forms.form(FeuilleSetup);
    e.saveItem = &forms.item(MenuFichier::Save);
    e.saveAnywayItem = &forms.item(MenuFichier::SaveAnyway);

    forms.item(MenuFichier::New).onClick = command(
        e, [](EditorModel& m) { m.askNewSetup(); });
    forms.item(MenuFichier::Open).onClick = command(
        e, [](EditorModel& m) { m.askOpen(); });
    forms.item(MenuFichier::Save).onClick = command(
        e, [](EditorModel& m) { m.save(); });
    forms.item(MenuFichier::SaveAnyway).onClick = command(
        e, [](EditorModel& m) { m.saveAnyway(); });
    forms.item(MenuFichier::Quit).onClick = command(
        e, [](EditorModel& m) { m.askQuit(); });
    forms.item(MenuVue::Station).onClick = [&e] { showPage(e, FeuilleStation); };
    forms.item(MenuVue::Antenna).onClick = [&e] { showPage(e, FeuilleAntenne); };
    forms.item(MenuVue::Corrections).onClick = [&e] { showPage(e, FeuilleCorrection); };

    ui::Control& list = forms.control(ListeFichier);
    list.onClick = [&e]
    {
        // A click on an empty part of the list selects nothing and leaves OK as it was.
        if (e.forms.control(ListeFichier).listIndex() >= 0)
            e.forms.control(BoutonOK).setEnabled(true);
    };
    list.onDoubleClick = [&e] { chooserOk(e); };
    forms.control(BoutonOK).onClick = [&e] { chooserOk(e); };
    forms.control(BoutonNouveau).onClick = command(
        e, [](EditorModel& m) { m.chooserNew(); });
    forms.control(BoutonAnnuler).onClick = command(e, [](EditorModel& m) { m.cancelChooser(); });
    // shownRevision starts at -1, so this first call fills the controls.
    render(e);
}

void start(Editor& e, const std::string& commandLineFile)
{
    e.model.start(commandLineFile);
    render(e);
}

void openChooser(Editor& e)
{
    e.model.openChooser();
    render(e);
}

void openSetup(Editor& e, const std::string& path)
{
    e.model.openSetup(path);
    render(e);
}

void askNewSetup(Editor& e)
{
    e.model.askNewSetup();
    render(e);
}

bool newSetup(Editor& e, const std::string& name)
{
    const bool made = e.model.newSetup(name);
    render(e);
    return made;
}

void save(Editor& e)
{
    e.model.save();
    render(e);
}

void saveAnyway(Editor& e)
{
    e.model.saveAnyway();
    render(e);
}

void askQuit(Editor& e)
{
    e.model.askQuit();
    render(e);
}

void showPage(Editor& e, ui::FormId page)
{
    e.model.showPage(pageOf(page));
    // With a setup open, visibility is set again even if the model's page did not change; without
    // one, the usual comparison decides.
    render(e, e.model.opened());
}

bool allFieldsTaken(const Editor& e)
{
    return e.model.allFieldsTaken();
}

bool trackerAccepts(const Editor& e)
{
    return e.model.trackerAccepts();
}

} // namespace setuptool
