/*
 * Drives the environments panel and its dialogs through their own widgets and compares the outcome
 * with the store. A fixture fills a store, shows a panel on it and records notices, so a test
 * clicks or types, then reads the state, the visible cards or the table rows. Control also runs
 * the other way: some tests dispatch operations directly and expect the panel to follow. File
 * choices and confirmations are queued before the click that needs them, so no system dialog has
 * to be operated.
 */
#include "ui/EnvironmentsPanel.h"

#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/ConfirmDialog.h"
#include "ui/EmptyState.h"
#include "ui/FileSaver.h"
#include "ui/Theme.h"
#include "ui/editor/FilePicker.h"
#include "ui/environments/CreateEnvironmentDialog.h"
#include "ui/environments/EditEnvironmentDialog.h"
#include "ui/environments/EnvironmentActions.h"
#include "ui/environments/EnvironmentCard.h"
#include "ui/environments/ExportWarningDialog.h"
#include "ui/environments/ImportVariablesDialog.h"
#include "ui/environments/VariableDialog.h"
#include "ui/environments/VariableTableModel.h"
#include "ui/support/RecordingNotifier.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace brindlet;

namespace {

// Writes the entries straight into the list, so they keep the order given and nothing here looks
// for duplicate names.
Environment environment(std::string id, std::string name, std::vector<TextMap::Entry> variables = {})
{
    Environment value;
    value.id = std::move(id);
    value.name = std::move(name);
    value.variables.entries = std::move(variables);
    return value;
}

// Development is active; only Production holds the value "prod-only".
std::vector<Environment> sample()
{
    // Nothing here marks an entry as active; the tests rely on the first one becoming active when
    // the snapshot is applied. The data overlaps on purpose for the search tests: "example" occurs
    // in the values of two environments, "prod-only" in one.
    return {
        environment("dev", "Development", { { "baseUrl", "https://dev.example.com" }, { "token", "abc" } }),
        environment(
            "prod", "Production", { { "baseUrl", "https://api.example.com" }, { "region", "prod-only" } }),
        environment("empty", "Empty"),
    };
}

// Flattens the variables to one line in stored order, so a single comparison covers names, values
// and order. The entries token=abc and empty with no value give "token=abc empty=".
QString names(const TextMap& variables)
{
    QStringList parts;
    for (const auto& [name, value] : variables)
        parts << QString::fromStdString(name + "=" + value);
    return parts.join(QLatin1Char(' '));
}

// Members are built in the order they are declared, so context and notifier must stay above core,
// which takes both. The panel comes last and is destroyed first, while the core it works on still
// exists.
struct Fixture {
    explicit Fixture(std::vector<Environment> environments = sample())
        : core(&context, std::nullopt, notifier, [](std::string_view) {})
    {
        // The store is filled before the panel exists, so the panel must pick up what is already
        // there and not only later changes.
        store().dispatch(
            ops::environment::ApplyEnvironmentsSnapshot { std::move(environments), SnapshotMode::Replace });
        panel = std::make_unique<EnvironmentsPanel>(core);
        panel->resize(320, 600);
        // A widget counts as visible only when its parents are shown, and the helpers for dialogs
        // and empty states test just that.
        panel->show();
    }

    Store& store() { return core.store(); }
    const EnvironmentState& state() { return core.store().state().environment; }
    // Looks up by id because the name changes in the rename tests. The reference points into the
    // store's state, so take a new one after each dispatch. An unknown id ends the run in qFatal,
    // which never returns, so no value is needed after the loop.
    const Environment& env(const std::string& id)
    {
        for (const Environment& candidate : state().environments) {
            if (candidate.id == id)
                return candidate;
        }
        qFatal("no environment %s", id.c_str());
    }
    // Takes the cards in the order the panel reports them, so a comparison checks the order as
    // well as the filter.
    QStringList cardNames()
    {
        QStringList shown;
        for (EnvironmentCard* card : panel->visibleCards())
            shown << card->findChild<QLabel*>(QStringLiteral("environmentName"))
                         ->toolTip(); // the name unshortened
        return shown;
    }
    // Gives null for a card that is missing or filtered out, and the callers use the result
    // unchecked, so the id must belong to a visible card. Tests ask again for each use and keep no
    // card across a change of the store.
    EnvironmentCard* card(const QString& id)
    {
        for (EnvironmentCard* card : panel->visibleCards()) {
            if (card->environmentId() == id)
                return card;
        }
        return nullptr;
    }
    // Reads the model of the view itself, which is the filter, so rows hidden by the search are
    // missing here. Column 0 holds the name.
    QStringList rowNames()
    {
        QStringList rows;
        const QAbstractItemModel* model = panel->variableTable()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, 0).data().toString();
        return rows;
    }
    // A closed dialog can remain a child of the panel until it is deleted, so hidden ones are
    // passed over. The QPointer becomes null once the dialog is deleted, which lets a test ask
    // "gone or hidden" after closing it without touching freed memory.
    template <typename T> QPointer<T> dialog()
    {
        T* found = nullptr;
        for (T* candidate : panel->findChildren<T*>()) {
            if (candidate->isVisible())
                found = candidate;
        }
        if (found == nullptr)
            qFatal("no dialog is open");
        return found;
    }
    // The search goes through all descendants and takes the first match. Given the whole variable
    // table, it therefore presses a button of a single row, which the edit step relies on to reach
    // baseUrl.
    void click(QWidget* parent, const char* objectName)
    {
        auto* button = parent->findChild<QAbstractButton*>(QString::fromLatin1(objectName));
        if (button == nullptr)
            qFatal("no button %s", objectName);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Replaces the whole text at once, so nothing has to be cleared first. No key events are sent,
    // and setText emits textChanged but not textEdited.
    void type(QWidget* parent, const char* objectName, const QString& text)
    {
        auto* field = parent->findChild<QLineEdit*>(QString::fromLatin1(objectName));
        if (field == nullptr)
            qFatal("no field %s", objectName);
        field->setText(text);
    }
    // Null stands for both missing and hidden, so one check is enough. A result that is not null
    // came from an EmptyState pointer, which is why callers may cast it back.
    QWidget* empty(const char* objectName)
    {
        auto* state = panel->findChild<EmptyState*>(QString::fromLatin1(objectName));
        return state != nullptr && state->isVisible() ? state : nullptr;
    }
    // The file is opened without text mode, so line endings reach the disk exactly as given. It is
    // closed when the function returns, so the content is complete before the panel reads it. A
    // short write ends the run.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QObject context;
    RecordingNotifier notifier;
    AppCore core;
    // Receives the files that tests import and export, and is deleted with the fixture.
    QTemporaryDir dir;
    std::unique_ptr<EnvironmentsPanel> panel;
};

} // namespace

// Qt Test runs the private slots as tests; one ending in _data fills a table, and its namesake
// then runs once for each row. Every test builds its own fixture, so stores and notices are not
// shared. The theme and the clipboard belong to the whole process and do carry over.
class EnvironmentsPanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, so panels are built with a known theme and the colour test
    // has a fixed palette to compare with.
    void initTestCase() { Theme::instance().apply(ThemeMode::Light); }

    void cardsShowCountsAndTheActiveEnvironment()
    {
        // One and zero variables cover both word forms, "1 variable" and "0 variables". Deleting b
        // at the end does the same for the environment count.
        Fixture f({ environment("a", "One", { { "x", "1" } }), environment("b", "Two") });
        QCOMPARE(f.panel->findChild<QLabel*>(QStringLiteral("environmentCountLabel"))->text(),
            QStringLiteral("2 Environments"));
        const auto countOf = [&](const QString& id) {
            return f.card(id)->findChild<QLabel*>(QStringLiteral("variableCount"))->text();
        };
        QCOMPARE(countOf(QStringLiteral("a")), QStringLiteral("1 variable"));
        QCOMPARE(countOf(QStringLiteral("b")), QStringLiteral("0 variables"));
        // Finds the button again on each call, so a card that was rebuilt after an activation does
        // no harm.
        const auto activateButton = [&](const QString& id) {
            return f.card(id)->findChild<QPushButton*>(QStringLiteral("activateEnvironmentButton"));
        };
        QVERIFY(f.card(QStringLiteral("a"))->isActive());
        QCOMPARE(activateButton(QStringLiteral("a"))->text(), QStringLiteral("Active"));
        QCOMPARE(activateButton(QStringLiteral("b"))->text(), QStringLiteral("Set Active"));

        QTest::mouseClick(activateButton(QStringLiteral("b")), Qt::LeftButton);
        QCOMPARE(f.state().activeEnvironmentId, std::optional<std::string>("b"));
        QVERIFY(f.card(QStringLiteral("b"))->isActive());
        QVERIFY(!f.card(QStringLiteral("a"))->isActive());
        // Clicking the card itself, away from its buttons, activates it as well.
        QTest::mouseClick(f.card(QStringLiteral("a")), Qt::LeftButton, {}, QPoint(40, 12));
        QCOMPARE(f.state().activeEnvironmentId, std::optional<std::string>("a"));

        f.store().dispatch(ops::environment::DeleteEnvironment { "b" });
        QCOMPARE(f.panel->findChild<QLabel*>(QStringLiteral("environmentCountLabel"))->text(),
            QStringLiteral("1 Environment"));
        QCOMPARE(f.cardNames(), QStringList { QStringLiteral("One") });
    }

    void deleteAsksFirstAndTheNextEnvironmentBecomesActive()
    {
        Fixture f;
        // The answer must be queued before the click, because the result is checked directly after
        // it. Answering no has to leave all three environments in place.
        ConfirmDialog::setNextAnswer(false);
        f.click(f.card(QStringLiteral("dev")), "deleteEnvironmentButton");
        QCOMPARE(f.state().environments.size(), std::size_t(3));
        ConfirmDialog::setNextAnswer(true);
        f.click(f.card(QStringLiteral("dev")), "deleteEnvironmentButton");
        QCOMPARE(f.cardNames(), (QStringList { QStringLiteral("Production"), QStringLiteral("Empty") }));
        // The deleted environment was the active one, so the role must pass on; it goes to prod,
        // which followed it in the list.
        QCOMPARE(f.state().activeEnvironmentId, std::optional<std::string>("prod"));
        QVERIFY(f.card(QStringLiteral("prod"))->isActive());
    }

    // Each row gives the name typed, the notice expected, whether the dialog closes and the name
    // stored afterwards. An empty message means that no notice is expected.
    void editDialogRefusesTakenNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("stored");
        // Case is ignored in the comparison with Production, but the message quotes the name in
        // the case that was typed.
        QTest::newRow("other's name in other case")
            << "PRODUCTION"
            << "An environment with the name \"PRODUCTION\" already exists" << false << "Development";
        // The padding is removed before the comparison, and the message quotes the trimmed name.
        QTest::newRow("other's name padded")
            << " production "
            << "An environment with the name \"production\" already exists" << false << "Development";
        // The environment being edited must be left out of the comparison, or changing only the
        // case of its own name would be refused.
        QTest::newRow("own name in other case") << "DEVELOPMENT"
                                                << "" << true << "DEVELOPMENT";
        QTest::newRow("blank does nothing") << "   "
                                            << "" << false << "Development";
        QTest::newRow("new name, trimmed") << "  Local  "
                                           << "" << true << "Local";
    }
    void editDialogRefusesTakenNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(bool, closed);
        QFETCH(QString, stored);
        Fixture f;
        f.click(f.card(QStringLiteral("dev")), "editEnvironmentButton");
        QPointer<EditEnvironmentDialog> dialog = f.dialog<EditEnvironmentDialog>();
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("variablesHeading"))->text(),
            QStringLiteral("Variables (2)"));
        f.type(dialog, "environmentNameField", name);
        f.click(dialog, "editEnvironmentOkButton");
        QCOMPARE(f.notifier.last(), message);
        // The null test comes first, since the dialog may already be deleted when it has closed.
        QCOMPARE(dialog.isNull() || !dialog->isVisible(), closed);
        QCOMPARE(QString::fromStdString(f.env("dev").name), stored);
        // Renaming never touches the variables.
        QCOMPARE(names(f.env("dev").variables), QStringLiteral("baseUrl=https://dev.example.com token=abc"));
    }

    void renameKeepsVariablesChangedWhileTheDialogWasOpen()
    {
        Fixture f;
        f.click(f.card(QStringLiteral("dev")), "editEnvironmentButton");
        QPointer<EditEnvironmentDialog> dialog = f.dialog<EditEnvironmentDialog>();
        // A linked folder brings a new variable while the user types.
        f.store().dispatch(ops::environment::AddVariable { "dev", "fromFolder", "1" });
        f.type(dialog, "environmentNameField", QStringLiteral("Dev"));
        f.click(dialog, "editEnvironmentOkButton");
        QCOMPARE(f.env("dev").name, std::string("Dev"));
        // This fails if OK writes back the whole environment as it was when the dialog opened,
        // instead of changing only the name.
        QVERIFY(f.env("dev").variables.contains("fromFolder"));
    }

    void newEnvironmentThroughManageVariablesBecomesActive()
    {
        Fixture f;
        f.click(f.panel.get(), "newEnvironmentButton");
        QPointer<EditEnvironmentDialog> dialog = f.dialog<EditEnvironmentDialog>();
        // Three environments exist, so the suggested name carries the number 4.
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("environmentNameField"))->text(),
            QStringLiteral("Environment 4"));
        f.click(dialog, "manageVariablesButton");
        QVERIFY(dialog.isNull() || !dialog->isVisible());
        QCOMPARE(f.state().environments.size(), std::size_t(4));
        // A new environment is appended, so it is the last one. The reference is used only until
        // the store changes again.
        const Environment& added = f.state().environments.back();
        QCOMPARE(added.name, std::string("Environment 4"));
        QCOMPARE(f.state().activeEnvironmentId, std::optional<std::string>(added.id));
        QCOMPARE(f.panel->currentTab(), EnvironmentsPanel::VariablesTab);
        QCOMPARE(f.panel->findChild<QLabel*>(QStringLiteral("variablesTitle"))->text(),
            QStringLiteral("Environment 4 Variables"));
        QVERIFY(f.panel->variableTable()->isVisible());
        // The table stays visible with no rows, because an environment without variables is not
        // the same case as a search without matches.
        QCOMPARE(f.rowNames(), QStringList());

        // With an empty name, the link only switches tabs.
        f.panel->setCurrentTab(EnvironmentsPanel::EnvironmentsTab);
        f.click(f.panel.get(), "newEnvironmentButton");
        dialog = f.dialog<EditEnvironmentDialog>();
        f.type(dialog, "environmentNameField", QString());
        f.click(dialog, "manageVariablesButton");
        QCOMPARE(f.state().environments.size(), std::size_t(4));
        QCOMPARE(f.panel->currentTab(), EnvironmentsPanel::VariablesTab);
    }

    void createDialogChecksTheNameAndTakesNamedRows()
    {
        Fixture f;
        // The dialog is opened without a click in the panel. The panel is passed as parent, and
        // the fixture finds dialogs only among its descendants.
        EnvironmentsPanel::openCreateEnvironmentDialog(f.core, f.panel.get());
        QPointer<CreateEnvironmentDialog> dialog = f.dialog<CreateEnvironmentDialog>();
        // One row cannot be removed; two can.
        QVERIFY(!dialog->findChild<QToolButton*>(QStringLiteral("removeRowButton"))->isVisibleTo(dialog));

        // The second name becomes "empty" after trimming and then meets the existing "Empty", so
        // the check ignores both padding and case.
        const std::vector<std::pair<QString, QString>> refusals {
            { QStringLiteral("  "), QStringLiteral("Please enter an environment name") },
            { QStringLiteral(" empty "),
                QStringLiteral("An environment with the name \"empty\" already exists") },
        };
        // A refusal leaves the dialog open, so the same one serves for each name and for the
        // successful attempt below.
        for (const auto& [name, message] : refusals) {
            f.type(dialog, "environmentNameField", name);
            f.click(dialog, "createEnvironmentOkButton");
            QCOMPARE(f.notifier.last(), message);
            QVERIFY(dialog->isVisible());
        }
        QCOMPARE(f.state().environments.size(), std::size_t(3));

        dialog->addRow(QStringLiteral("  "), QStringLiteral("ignored"));
        dialog->addRow(QStringLiteral("baseUrl"), QStringLiteral("https://later.example.com"));
        // A name without a value is kept and shows up as "empty=", while the row with only blanks
        // for a name is dropped together with its value.
        dialog->addRow(QStringLiteral("empty"), QString());
        f.type(dialog, "environmentNameField", QStringLiteral("  Staging "));
        f.click(dialog, "createEnvironmentOkButton");
        QCOMPARE(f.notifier.last(), QStringLiteral("Environment \"Staging\" created successfully"));
        QVERIFY(dialog.isNull() || !dialog->isVisible());
        const Environment& added = f.state().environments.back();
        QCOMPARE(added.name, std::string("Staging"));
        // Blank names are left out; a later row of the same name wins.
        QCOMPARE(names(added.variables), QStringLiteral("baseUrl=https://later.example.com empty="));
        // Creating does not switch away from the active environment.
        QCOMPARE(f.state().activeEnvironmentId, std::optional<std::string>("dev"));
    }

    void searchFiltersCardsAndRows()
    {
        Fixture f;
        // The term occurs only in a variable's value and in other case, so cards are matched on
        // their variables too, and case is ignored.
        f.panel->setSearchText(QStringLiteral("PROD-ONLY"));
        QCOMPARE(f.cardNames(), QStringList { QStringLiteral("Production") });
        f.panel->setSearchText(QStringLiteral("example"));
        QCOMPARE(
            f.cardNames(), (QStringList { QStringLiteral("Development"), QStringLiteral("Production") }));
        f.panel->setSearchText(QStringLiteral("zzz"));
        QCOMPARE(f.cardNames(), QStringList());
        QWidget* empty = f.empty("environmentsEmpty");
        QVERIFY(empty != nullptr);
        QCOMPARE(
            static_cast<EmptyState*>(empty)->heading(), QStringLiteral("No environments matching \"zzz\""));

        f.panel->setCurrentTab(EnvironmentsPanel::VariablesTab);
        // Rows match on either column: "TOK" finds the name token, and "dev.example" below finds
        // baseUrl by its value.
        f.panel->setSearchText(QStringLiteral("TOK"));
        QCOMPARE(f.rowNames(), QStringList { QStringLiteral("token") });
        f.panel->setSearchText(QStringLiteral("dev.example"));
        QCOMPARE(f.rowNames(), QStringList { QStringLiteral("baseUrl") });
        // The value exists only in Production, and rows come from the active environment alone, so
        // an empty state takes the place of the table.
        f.panel->setSearchText(QStringLiteral("prod-only"));
        QVERIFY(!f.panel->variableTable()->isVisible());
        QCOMPARE(static_cast<EmptyState*>(f.empty("noVariablesMatch"))->heading(),
            QStringLiteral("No variables matching \"prod-only\" in Development"));
        // The same term finds the row once that environment is the active one.
        f.store().dispatch(ops::environment::SetActiveEnvironment { "prod" });
        QCOMPARE(f.rowNames(), QStringList { QStringLiteral("region") });
        QVERIFY(f.panel->variableTable()->isVisible());
        f.panel->setSearchText({});
        // The variables tab is in front here, so visibleCards must go by the filter and not by
        // what is on screen.
        QCOMPARE(f.cardNames().size(), 3);
    }

    void variablesTabWithoutAnActiveEnvironment()
    {
        // The explicit empty list replaces the sample that the fixture would otherwise use.
        Fixture f(std::vector<Environment> {});
        f.panel->setCurrentTab(EnvironmentsPanel::VariablesTab);
        QVERIFY(f.empty("noActiveEnvironment") != nullptr);
        f.panel->setCurrentTab(EnvironmentsPanel::EnvironmentsTab);
        QCOMPARE(static_cast<EmptyState*>(f.empty("environmentsEmpty"))->heading(),
            QStringLiteral("No environments yet"));
        // Calling the action directly tests its own check for an active environment, whatever
        // state the buttons are in.
        f.panel->actions().exportEnvFile();
        QCOMPARE(f.notifier.last(), QStringLiteral("Please select an environment first"));
    }

    void variableDialogAddsEditsAndRefusesEmptyFields()
    {
        Fixture f;
        f.panel->setCurrentTab(EnvironmentsPanel::VariablesTab);
        f.click(f.panel.get(), "addVariableButton");
        QPointer<VariableDialog> dialog = f.dialog<VariableDialog>();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Add Variable"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("variableOkButton"));
        f.type(dialog, "variableNameField", QStringLiteral("apiVersion"));
        // The name alone is not enough; with the value still empty, OK stays disabled.
        QVERIFY(!ok->isEnabled());
        dialog->submit(); // Enter in a field ends here too
        // submit must check the fields itself, because a call that does not come from the button
        // is not stopped by its disabled state.
        QVERIFY(dialog->isVisible());
        f.type(dialog, "variableValueField", QStringLiteral("v2"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(dialog.isNull() || !dialog->isVisible());
        QCOMPARE(f.rowNames(),
            (QStringList {
                QStringLiteral("baseUrl"), QStringLiteral("token"), QStringLiteral("apiVersion") }));

        // Renaming moves the variable to the end, as the store keeps it.
        f.click(f.panel->variableTable(), "editVariableButton");
        dialog = f.dialog<VariableDialog>();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Edit Variable"));
        // The button pressed belongs to the first row, baseUrl, so its value must be filled in.
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("variableValueField"))->text(),
            QStringLiteral("https://dev.example.com"));
        f.type(dialog, "variableNameField", QStringLiteral("host"));
        f.click(dialog, "variableOkButton");
        QCOMPARE(names(f.env("dev").variables),
            QStringLiteral("token=abc apiVersion=v2 host=https://dev.example.com"));

        // Delete acts at once, on the row it sits in.
        QTest::mouseClick(f.panel->variableTable()
                              ->indexWidget(f.panel->variableTable()->model()->index(1, 2))
                              ->findChild<QToolButton*>(QStringLiteral("deleteVariableButton")),
            Qt::LeftButton);
        // After the rename the rows are token, apiVersion and host, so row 1 is apiVersion; column
        // 2 holds the row's buttons.
        QCOMPARE(names(f.env("dev").variables), QStringLiteral("token=abc host=https://dev.example.com"));
    }

    void copyPutsTheReferenceOnTheClipboard()
    {
        Fixture f;
        f.panel->setCurrentTab(EnvironmentsPanel::VariablesTab);
        auto* copy = f.panel->variableTable()->findChild<QToolButton*>(QStringLiteral("copyVariableButton"));
        // The braces are literal: what is copied is the reference to the variable, not its value.
        QCOMPARE(copy->toolTip(), QStringLiteral("Copy as {{baseUrl}}"));
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("{{baseUrl}}"));
        QCOMPARE(f.notifier.last(), QStringLiteral("Variable reference copied: {{baseUrl}}"));
    }

    void importMergesWithOrWithoutOverwriting_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        // The file has three variables and dev already holds baseUrl, so two are added and one is
        // a duplicate. Existing names keep their place, new ones follow in file order, and the
        // quotes around "a b" are not stored.
        QTest::newRow("skip duplicates") << false << "Variables imported: 2 added, 1 skipped"
                                         << "baseUrl=https://dev.example.com token=abc NEW_ONE=1 quoted=a b";
        QTest::newRow("overwrite") << true << "Variables imported: 2 added, 1 updated"
                                   << "baseUrl=https://file.example.com token=abc NEW_ONE=1 quoted=a b";
    }
    void importMergesWithOrWithoutOverwriting()
    {
        QFETCH(bool, overwrite);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        Fixture f;
        // The content mixes a comment, both kinds of line ending and a quoted value, so the parser
        // has to cope with all of them in one file.
        FilePicker::setNextFileName(f.writeFile(QStringLiteral(".env.local"),
            "# from a teammate\r\nNEW_ONE=1\nbaseUrl=https://file.example.com\nquoted=\"a b\"\n"));
        f.panel->setCurrentTab(EnvironmentsPanel::VariablesTab);
        f.click(f.panel.get(), "importEnvButton");
        QPointer<ImportVariablesDialog> dialog = f.dialog<ImportVariablesDialog>();
        // The count covers what the file holds, before duplicates are considered; the comment line
        // is not part of it.
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("foundVariablesLabel"))
                    ->text()
                    .contains(QStringLiteral("<b>3</b>")));
        // Overwriting must be chosen by the user, so the dialog starts with it off.
        QVERIFY(!dialog->overwrite());
        auto* toggle = dialog->findChild<QPushButton*>(QStringLiteral("overwriteToggle"));
        QCOMPARE(toggle->text(), QStringLiteral("No, skip duplicates"));
        if (overwrite) {
            QTest::mouseClick(toggle, Qt::LeftButton);
            QCOMPARE(toggle->text(), QStringLiteral("Yes, overwrite"));
        }
        f.click(dialog, "importButton");
        QCOMPARE(f.notifier.last(), message);
        QVERIFY(dialog.isNull() || !dialog->isVisible());
        QCOMPARE(names(f.env("dev").variables), stored);
        // Two old names and two new ones make four rows in both modes, since a duplicate never
        // adds a row.
        QCOMPARE(f.rowNames().size(), 4);
    }

    void importRefusesWhatIsNoEnvFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("prose") << QByteArray("Dear team,\nplease find attached.\n")
                               << "Invalid .env file format. Expected KEY=value pairs.";
        // None of the three lines counts as a pair: the first is a comment, the second name starts
        // with a digit and the third has no name.
        QTest::newRow("comments and bad names")
            << QByteArray("# A=1\n1A=x\n=y\n") << "Invalid .env file format. Expected KEY=value pairs.";
        // The first line has the shape of a pair, so the format is accepted, but the quote never
        // ends and no variable comes out. That is why the message differs.
        QTest::newRow("unclosed quote")
            << QByteArray("KEY=\"never closed\nmore\n") << "No variables found in the .env file";
    }
    void importRefusesWhatIsNoEnvFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        Fixture f;
        // This is a copy, not a reference; a reference would follow the store and make the
        // comparison at the end meaningless.
        const EnvironmentState before = f.state();
        FilePicker::setNextFileName(f.writeFile(QStringLiteral("x.env"), content));
        f.panel->actions().importEnvFile();
        QCOMPARE(f.notifier.last(), message);
        // findChildren returns hidden dialogs too, so one that was opened and closed but not yet
        // deleted would also be noticed.
        QVERIFY(f.panel->findChildren<ImportVariablesDialog*>().isEmpty());
        QVERIFY(f.state() == before);
    }

    void importOfAnUnreadableFileSaysSo()
    {
        Fixture f;
        // The folder exists but this file was never written, so opening it fails.
        FilePicker::setNextFileName(f.dir.filePath(QStringLiteral("missing.env")));
        f.panel->actions().importEnvFile();
        QCOMPARE(f.notifier.last(), QStringLiteral("Failed to parse .env file"));
        QCOMPARE(f.notifier.notices.back().kind, NoticeKind::Error);
    }

    void exportWarnsAboutSensitiveNames()
    {
        // Thirteen variables in all: baseUrl, which is not sensitive, and KEY_1 to KEY_12, which
        // are. The dialog names ten of the twelve and counts the other two in a line of its own.
        std::vector<TextMap::Entry> variables { { "baseUrl", "https://x" } };
        for (int i = 1; i <= 12; ++i)
            variables.emplace_back("KEY_" + std::to_string(i), "v" + std::to_string(i));
        Fixture f({ environment("s", "Staging Server", std::move(variables)) });
        const QString path = f.dir.filePath(QStringLiteral("staging_server.env"));

        // Cancel writes nothing.
        f.panel->actions().exportEnvFile();
        QPointer<ExportWarningDialog> dialog = f.dialog<ExportWarningDialog>();
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("sensitiveIntro"))
                    ->text()
                    .contains(QStringLiteral("<b>12</b>")));
        const QString listed = dialog->findChild<QLabel*>(QStringLiteral("sensitiveNames"))->text();
        QVERIFY(listed.contains(QStringLiteral("KEY_10")));
        QVERIFY(!listed.contains(QStringLiteral("KEY_11")));
        QVERIFY(!listed.contains(QStringLiteral("baseUrl")));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("moreSensitiveNames"))->text(),
            QStringLiteral("...and 2 more"));
        f.click(dialog, "cancelButton");
        QVERIFY(!QFile::exists(path));
        // Cancelling is silent as well: neither a file nor a notice.
        QVERIFY(f.notifier.notices.empty());

        f.panel->actions().exportEnvFile();
        // The name is queued before the second button is pressed, because that click goes on to
        // the save step.
        FileSaver::setNextFileName(path);
        f.click(f.dialog<ExportWarningDialog>(), "exportAnywayButton");
        // The notice counts all 13 variables, not just the 12 sensitive ones.
        QCOMPARE(f.notifier.last(), QStringLiteral("Exported 13 variables to staging_server.env"));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        QVERIFY(text.startsWith("# Environment variables exported from Brindlet\n"));
        // The last variable in stored order ends the file, with no line break after it.
        QVERIFY(text.endsWith("\nKEY_12=v12"));
    }

    void exportWithoutVariablesOrSecrets()
    {
        // The environment without variables comes first and is therefore active, so the first
        // export has nothing to write.
        Fixture f({ environment("e", "Empty"), environment("p", "Plain", { { "host", "h" } }) });
        f.panel->actions().exportEnvFile();
        QCOMPARE(f.notifier.last(), QStringLiteral("No variables to export"));
        QCOMPARE(f.notifier.notices.back().kind, NoticeKind::Warning);

        // No sensitive name: no warning, straight to the file; a cancelled save says nothing.
        f.store().dispatch(ops::environment::SetActiveEnvironment { "p" });
        // Without this the warning from the first export would still be in the list, and the final
        // check could not tell that the second one was silent.
        f.notifier.notices.clear();
        // An empty file name stands for a save dialog that was cancelled.
        FileSaver::setNextFileName(QString());
        f.panel->actions().exportEnvFile();
        QVERIFY(f.panel->findChildren<ExportWarningDialog*>().isEmpty());
        QVERIFY(f.notifier.notices.empty());
    }

    void variableRowsFollowTheStoreRowByRow()
    {
        Fixture f;
        QAbstractItemModel* filter = f.panel->variableTable()->model();
        // The cast is unchecked and holds only as long as the view's model is a sort and filter
        // proxy. The source beneath it has every row of the active environment, whatever the
        // search.
        auto* source = static_cast<QSortFilterProxyModel*>(filter)->sourceModel();
        // The testers listen to the models' signals and fail the test when an insert, removal or
        // move is announced in a way that does not fit the rows.
        QAbstractItemModelTester sourceTester(source, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester filterTester(filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        int resets = 0;
        connect(source, &QAbstractItemModel::modelReset, [&] { ++resets; });

        using namespace ops::environment;
        // Each step builds on the one before. Adding gives baseUrl, token, a; the first rename
        // gives token, a, z; the replacement ends as q, token, r. The last step changes prod, so
        // the rows of dev must stay as they are.
        const std::vector<std::pair<const char*, EnvironmentOperation>> steps {
            { "add", AddVariable { "dev", "a", "1" } },
            { "overwrite in place", AddVariable { "dev", "baseUrl", "https://other" } },
            { "rename to the end", UpdateVariable { "dev", "baseUrl", "z", "2" } },
            { "rename onto another", UpdateVariable { "dev", "z", "token", "3" } },
            { "delete", DeleteVariable { "dev", "a" } },
            { "replace whole",
                UpdateEnvironment {
                    environment("dev", "Development", { { "q", "1" }, { "token", "3" }, { "r", "2" } }) } },
            { "other environment", AddVariable { "prod", "x", "1" } },
        };
        // With a search active, the filter has to map changes in rows it hides. After the
        // replacement, for example, q and r are hidden and only token matches.
        f.panel->setSearchText(QStringLiteral("t"));
        for (const auto& [what, operation] : steps) {
            // The list holds a variant, so visit unwraps it to hand makeOperation the concrete
            // operation.
            f.store().dispatch(std::visit([](const auto& op) { return makeOperation(op); }, operation));
            QStringList stored;
            for (const auto& [name, value] : f.env("dev").variables)
                stored << QString::fromStdString(name);
            QStringList rows;
            for (int row = 0; row < source->rowCount(); ++row)
                rows << source->index(row, 0).data().toString();
            // Compares names and their order on the unfiltered source; the step's label is printed
            // on failure.
            QVERIFY2(rows == stored, what);
        }
        // A reset makes a view drop its selection and current row, so edits within one environment
        // must arrive as single row changes.
        QCOMPARE(resets, 0);
        // Another environment brings a wholly different list, and there one reset is expected. The
        // x added to prod while dev was shown must then appear.
        f.store().dispatch(ops::environment::SetActiveEnvironment { "prod" });
        QCOMPARE(resets, 1);
        f.panel->setSearchText({});
        QCOMPARE(f.rowNames(),
            (QStringList { QStringLiteral("baseUrl"), QStringLiteral("region"), QStringLiteral("x") }));
    }

    void valuesThatLookLikeUrlsOrKeysStandOut()
    {
        // The value decides, not the name. "monkey" stands out because it contains "key", while
        // "Key" does not, so this match respects case, unlike the search.
        Fixture f({ environment(
            "e", "E", { { "a", "https://x" }, { "b", "monkey" }, { "c", "plain" }, { "d", "Key" } }) });
        const QAbstractItemModel* model = f.panel->variableTable()->model();
        const QColor primary = Theme::instance().colors().primary;
        const std::vector<bool> expected { true, true, false, false };
        // Row and stored order agree, so the row number also picks the expected result.
        for (int row = 0; row < model->rowCount(); ++row)
            QCOMPARE(model->index(row, 1).data(Qt::ForegroundRole).value<QColor>() == primary,
                expected[std::size_t(row)]);
        QCOMPARE(model->index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("https://x"));
    }
};

// Supplies a main function with a QApplication, which must exist before any widget is created.
QTEST_MAIN(EnvironmentsPanelTest)
#include "EnvironmentsPanelTest.moc"
