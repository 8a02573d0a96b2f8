// The window at the sizes users run it at, in both themes, with every sidebar panel and every
// arrangement of the work area, and each dialog over it: the window keeps the size it was
// given, the dialogs fit inside it, and no text is cut.

#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/AppRoot.h"
#include "ui/ElidedLabel.h"
#include "ui/MainWindow.h"
#include "ui/ResponseViewer.h"
#include "ui/Screens.h"
#include "ui/Theme.h"
#include "ui/ToastOverlay.h"
#include "ui/WorkspacePanel.h"
#include "ui/collections/CreateCollectionDialog.h"
#include "ui/collections/SaveRequestDialog.h"
#include "ui/environments/CreateEnvironmentDialog.h"
#include "ui/onboarding/WelcomeDialog.h"
#include "ui/response/CurlDialog.h"
#include "ui/runner/CollectionRunnerDialog.h"
#include "ui/settings/SettingsDialog.h"
#include "ui/transfer/ExportDialog.h"
#include "ui/transfer/ImportDialog.h"
#include "ui/transfer/ImportRequestDialog.h"
#include "ui/workspace/ExportToFolderDialog.h"
#include "ui/workspace/ImportFromFolderDialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>

using namespace brindlet;

namespace {

struct ProgramStart {
    explicit ProgramStart(const QString& dataDir)
        : core(&window, dataDir.toStdString(), *window.toasts(), [](std::string_view) {})
    {
        root.emplace(window, core, installScreens);
        root->start([this] { ready = true; });
        window.show();
    }

    MainWindow window;
    AppCore core;
    std::optional<AppRoot> root;
    bool ready = false;
};

// Whether `widget` is shown in the window `top` itself (not in a dialog over it), and no scroll
// area holds it (a scrolled page may be wider than its view by design).
bool shownOutsideScrolling(const QWidget* widget, const QWidget* top)
{
    if (widget->window() != top)
        return false;
    for (const QWidget* w = widget; w && w != top; w = w->parentWidget()) {
        if (!w->isVisible() || qobject_cast<const QAbstractScrollArea*>(w))
            return false;
    }
    return true;
}

// The buttons and one-line labels whose text does not fit the width they were given.
QStringList cutTexts(const QWidget& window)
{
    QStringList cut;
    const auto describe = [](const QWidget* w, const QString& text) {
        return QStringLiteral("%1 \"%2\" (%3 < %4)")
            .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                           : w->objectName(),
                text)
            .arg(w->width())
            .arg(w->minimumSizeHint().width());
    };
    // A widget cut by an edge of the pane it sits in shows only part of its rectangle.
    const auto partlyShown = [](const QWidget* w) { return w->visibleRegion().boundingRect() != w->rect(); };
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (shownOutsideScrolling(button, &window) && partlyShown(button))
            cut << describe(button, button->text().isEmpty() ? button->toolTip() : button->text())
                    + QStringLiteral(" cut by its pane");
        const auto* tool = qobject_cast<const QToolButton*>(button);
        const bool textShown
            = !button->text().isEmpty() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly);
        if (textShown && shownOutsideScrolling(button, &window)
            && button->width() < button->minimumSizeHint().width())
            cut << describe(button, button->text());
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || label->wordWrap() || qobject_cast<const ElidedLabel*>(label)
            || !shownOutsideScrolling(label, &window))
            continue;
        if (label->width() < label->sizeHint().width() - 1)
            cut << describe(label, label->text());
    }
    return cut;
}

// The widgets, from `top` down, that each ask for the most room in `extent` among their
// siblings: where a window that will not take its size gets it from.
QString largestChain(const QWidget* top, int (QSize::*extent)() const)
{
    const auto wanted = [extent](const QWidget* w) { return (w->minimumSizeHint().*extent)(); };
    QStringList chain;
    for (const QWidget* widget = top; widget;) {
        chain << QStringLiteral("%1 %2")
                     .arg(widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName())
                     .arg(wanted(widget));
        const QWidget* largest = nullptr;
        for (const QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && !child->isWindow() && (!largest || wanted(child) > wanted(largest)))
                largest = child;
        }
        widget = largest;
    }
    return chain.join(QStringLiteral(" > "));
}

} // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theWindowKeepsItsSizeAndCutsNoText_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("theme");
        for (const QSize size : { QSize(1200, 800), QSize(900, 600) }) {
            for (const char* theme : { "light", "dark" })
                QTest::addRow("%dx%d %s", size.width(), size.height(), theme)
                    << size << QString::fromLatin1(theme);
        }
    }

    void theWindowKeepsItsSizeAndCutsNoText()
    {
        QFETCH(QSize, size);
        QFETCH(QString, theme);
        QTemporaryDir dir;
        ProgramStart program(dir.path());
        QTRY_VERIFY(program.ready);
        Store& store = program.core.store();
        store.dispatch(ops::ui::SetTheme { theme.toStdString() });
        program.window.resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(&program.window));
        auto* work = program.window.findChild<WorkspacePanel*>();
        QVERIFY(work != nullptr);
        // With a response on show, so its toolbar is laid out too.
        Response response;
        response.metadata.status = 200;
        response.metadata.time_ms = 48;
        response.body = R"({"id": 7, "name": "Ada"})";
        response.metadata.size_bytes = static_cast<std::int64_t>(response.body.size());
        work->viewer()->setResponse(std::make_shared<const Response>(std::move(response)));

        for (const char* panel : { "collections", "environments", "history", "favorites" }) {
            store.dispatch(ops::ui::SetActiveSidebarPanel { panel });
            for (int arrangement = 0; arrangement < 3; ++arrangement) {
                QTest::qWait(20);
                // What counts is that the window can take the size in each state, as when the user
                // resizes it there.
                program.window.resize(size);
                const QString where
                    = QStringLiteral("%1, %2 layout").arg(QLatin1String(panel)).arg(arrangement);
                QVERIFY2(program.window.size() == size,
                    qPrintable(QStringLiteral("%1: %2x%3; widest %4; tallest %5")
                                   .arg(where)
                                   .arg(program.window.width())
                                   .arg(program.window.height())
                                   .arg(largestChain(&program.window, &QSize::width),
                                       largestChain(&program.window, &QSize::height))));
                // A new arrangement settles over a few turns of the event loop.
                QTRY_VERIFY2(cutTexts(program.window).isEmpty(),
                    qPrintable(
                        where + QStringLiteral(": ") + cutTexts(program.window).join(QStringLiteral("; "))));
                work->cycleLayout();
            }
        }
    }

    void everyDialogFitsTheWindowAndCutsNoText_data() { theWindowKeepsItsSizeAndCutsNoText_data(); }

    void everyDialogFitsTheWindowAndCutsNoText()
    {
        QFETCH(QSize, size);
        QFETCH(QString, theme);
        QTemporaryDir dir;
        ProgramStart program(dir.path());
        QTRY_VERIFY(program.ready);
        AppCore& core = program.core;
        core.store().dispatch(ops::ui::SetTheme { theme.toStdString() });
        program.window.resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(&program.window));
        // Once the window has settled, as a user would see it before opening a dialog.
        QTest::qWait(20);
        program.window.resize(size);
        QTRY_COMPARE(program.window.size(), size);

        using Factory = std::function<QDialog*(QWidget*)>;
        const std::vector<std::pair<const char*, Factory>> dialogs {
            { "settings", [&](QWidget* p) { return new SettingsDialog(core, p); } },
            { "import", [&](QWidget* p) { return new ImportDialog(core, p); } },
            { "export", [&](QWidget* p) { return new ExportDialog(core, p); } },
            { "import request", [&](QWidget* p) { return new ImportRequestDialog(core, p); } },
            { "runner", [&](QWidget* p) { return new CollectionRunnerDialog(core, p); } },
            { "cURL", [&](QWidget* p) { return new CurlDialog(core, p); } },
            { "save request", [&](QWidget* p) { return new SaveRequestDialog(core, p); } },
            { "new collection", [&](QWidget* p) { return new CreateCollectionDialog(core, p); } },
            { "new environment", [&](QWidget* p) { return new CreateEnvironmentDialog(core, p); } },
            { "welcome", [&](QWidget* p) { return new WelcomeDialog(p); } },
            { "import from folder", [&](QWidget* p) { return new ImportFromFolderDialog(core, p); } },
            { "export to folder", [&](QWidget* p) { return new ExportToFolderDialog(core, p); } },
        };
        for (const auto& [name, make] : dialogs) {
            std::unique_ptr<QDialog> dialog(make(&program.window));
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            const QString where = QString::fromLatin1(name);
            QVERIFY2(dialog->width() <= size.width() && dialog->height() <= size.height(),
                qPrintable(QStringLiteral("%1: %2x%3; tallest %4")
                               .arg(where)
                               .arg(dialog->width())
                               .arg(dialog->height())
                               .arg(largestChain(dialog.get(), &QSize::height))));
            QTRY_VERIFY2(cutTexts(*dialog).isEmpty(),
                qPrintable(where + QStringLiteral(": ") + cutTexts(*dialog).join(QStringLiteral("; "))));
        }
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"
