#include "ui/forms.h"
#include "ui/headless.h"

#include <gtest/gtest.h>

namespace
{

struct FormsTest : ::testing::Test
{
    ui::Forms forms;
    ui::HeadlessBackend backend{forms};
    std::vector<std::string> log;

    void SetUp() override
    {
        auto& file = forms.addTitle("MenuFichierP", "&File");
        file.addItem("MenuFichier", 1, "New", "Ctrl+N", ui::Shortcut::ctrl('N'));
        file.addItem("MenuFichier", 2, "Parking", "Ctrl+P", ui::Shortcut::ctrl('P'));
        forms.menu("MenuFichier").onClick = [this](int i)
        { log.push_back("file " + std::to_string(i)); };
        forms.beforeMenuOpen = [this] { log.push_back("pause"); };
        auto& w = forms.addForm("FenetreUTC", {3, 16, 4, 18});
        auto& b = w.add(ui::ControlKind::Button, "Bouton", -1, {0, 0, 1, 5});
        b.onClick = [this] { log.push_back("button"); };
        w.onKeyDown = [this](int k, int) { log.push_back("key " + std::to_string(k)); };
        w.onCloseRequest = [this]
        {
            log.push_back("close");
            return true;
        };
    }
};

TEST_F(FormsTest, ChoosingAnItemOpensItsTitleFirst)
{
    EXPECT_TRUE(backend.choose("MenuFichier", 2));
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "file 2"}));
    EXPECT_EQ(forms.item("MenuFichier", 1).caption(), "New\tCtrl+N");
}

TEST_F(FormsTest, DisabledItemsAndTitlesRefuseMenuAndShortcut)
{
    forms.item("MenuFichier", 2).setEnabled(false);
    EXPECT_FALSE(backend.choose("MenuFichier", 2));
    EXPECT_FALSE(backend.pressShortcut(ui::Shortcut::ctrl('P')));
    forms.title("MenuFichierP").setEnabled(false);
    EXPECT_FALSE(backend.pressShortcut(ui::Shortcut::ctrl('N')));
    EXPECT_FALSE(backend.choose("MenuFichier", 1));
    forms.title("MenuFichierP").setEnabled(true);
    EXPECT_TRUE(backend.pressShortcut(ui::Shortcut::ctrl('N')));
    EXPECT_EQ(log,
              (std::vector<std::string>{"pause", "file 1"})); // the menu opened, the item refused
}

TEST_F(FormsTest, EventsReachOnlyShownForms)
{
    backend.click("FenetreUTC", "Bouton");
    backend.pressKey("FenetreUTC", ui::key::left);
    EXPECT_TRUE(log.empty());
    forms.form("FenetreUTC").setVisible(true);
    backend.click("FenetreUTC", "Bouton");
    backend.pressKey("FenetreUTC", ui::key::left);
    EXPECT_EQ(log, (std::vector<std::string>{"button", "key 37"}));
}

TEST_F(FormsTest, CancelledCloseKeepsTheFormLoaded)
{
    forms.form("FenetreUTC").setVisible(true);
    EXPECT_FALSE(backend.closeWindow("FenetreUTC"));
    EXPECT_TRUE(forms.form("FenetreUTC").loaded());
    EXPECT_EQ(forms.loadedFormCount(), 1);
}

TEST_F(FormsTest, ScriptedBoxesAnswerInOrder)
{
    backend.expectMessageBox(ui::box::answerYes);
    backend.expectInput("PA");
    EXPECT_EQ(forms.messageBox("Sure ?", ui::box::criticalYesNo, "T"), ui::box::answerYes);
    EXPECT_EQ(forms.inputBox("Prefix", "T", ""), "PA");
    ASSERT_EQ(backend.boxes().size(), 2u);
    EXPECT_EQ(backend.boxes()[0].text, "Sure ?");
    EXPECT_TRUE(backend.scriptUsedUp());
}

TEST_F(FormsTest, SettersMarkOnlyRealChanges)
{
    auto& f = forms.form("FenetreUTC");
    f.clearChanged();
    f.setCaption("");
    EXPECT_FALSE(f.changed());
    f.setCaption(" UTC ");
    EXPECT_TRUE(f.changed());
}

} // namespace
