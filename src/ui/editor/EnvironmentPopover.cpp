/*
 * Builds a popup that lists the environments, shows the variables of the active one and previews
 * the typed URL with them filled in. All content is read from the store once, in the constructor,
 * and is not updated afterwards. Choosing an environment dispatches the change, sends a notice and
 * closes the popup, while copying a placeholder leaves it open. The caller constructs it and then
 * calls openBelow to size, place and show it.
 */
#include "ui/editor/EnvironmentPopover.h"

#include "ui/Plural.h"

#include "core/execution/Variables.h"
#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/ThemedIconEngine.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// The label has no parent yet; adding it to a layout gives it one. Without a role the property is
// left unset.
QLabel* label(const QString& text, const char* role = nullptr)
{
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    if (role)
        l->setProperty("role", role);
    return l;
}

QString quoted(const std::string& name)
{
    return QStringLiteral("\"%1\"").arg(QString::fromStdString(name));
}

} // namespace

EnvironmentPopover::EnvironmentPopover(
    Store& store, Notifier& notifier, const QString& urlText, QWidget* parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("environmentPopover"));
    // Closing deletes the object, so it must be created with new, and a plain pointer to it must
    // not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    layout->addWidget(label(tr("Environment"), "heading"));
    layout->addWidget(label(tr("Select Environment:"), "secondary"));

    const EnvironmentState& environments = store.state().environment;
    if (environments.environments.empty())
        layout->addWidget(
            label(tr("No environments created. Create one in the Environments panel."), "secondary"));
    int row = 0;
    for (const Environment& environment : environments.environments) {
        const bool active = environments.activeEnvironmentId == environment.id;
        const qsizetype variables = environment.variables.size();
        // Both values go into one arg call, which replaces the markers in a single pass. With
        // chained calls, a "%2" inside an environment's name would be taken for the second marker.
        auto* choice = new QPushButton(QStringLiteral("%1  (%2)")
                                           .arg(QString::fromStdString(environment.name),
                                               counted(variables, tr("%1 variable"), tr("%1 variables"))));
        choice->setObjectName(QStringLiteral("environmentChoice%1").arg(row++));
        choice->setProperty("role", "choice");
        choice->setCheckable(true);
        choice->setChecked(active);
        if (active)
            choice->setIcon(ThemedIconEngine::icon(QStringLiteral("check"), IconTone::Primary));
        // The id and name are copied because the handler runs long after the loop, when the state
        // they came from may have changed. The store and notifier are held by reference and must
        // outlive the popup.
        connect(choice, &QPushButton::clicked, this,
            [this, &store, &notifier, id = environment.id, name = environment.name] {
                store.dispatch(ops::environment::SetActiveEnvironment { id });
                notifier.notify({ NoticeKind::Success, "Switched to \"" + name + "\" environment" });
                // Clicking a checkable button also flips its check mark. Closing at once means
                // that no outdated mark stays on view, even when the active environment is clicked
                // again.
                close();
            });
        layout->addWidget(choice);
    }

    // Without an active environment, both the variable list and the URL preview are left out.
    if (const Environment* active = activeEnvironment(environments)) {
        layout->addSpacing(4);
        layout->addWidget(label(tr("Variables in %1:").arg(quoted(active->name)), "heading"));
        if (active->variables.empty())
            layout->addWidget(label(tr("No variables defined in this environment"), "secondary"));
        auto* list = new QWidget;
        auto* grid = new QGridLayout(list);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(8);
        int line = 0;
        for (const auto& [name, value] : active->variables) {
            const QString placeholder = QStringLiteral("{{%1}}").arg(QString::fromStdString(name));
            auto* copy = new QPushButton(placeholder);
            copy->setObjectName(QStringLiteral("environmentVariable%1").arg(line));
            copy->setProperty("role", "code");
            copy->setToolTip(tr("Copy"));
            // The placeholder is copied into the handler, braces included, so what reaches the
            // clipboard can be pasted straight into a request.
            connect(copy, &QPushButton::clicked, this, [placeholder, &notifier] {
                QApplication::clipboard()->setText(placeholder);
                notifier.notify({ NoticeKind::Success, placeholder.toStdString() + " copied to clipboard" });
            });
            grid->addWidget(copy, line, 0, Qt::AlignLeft);
            grid->addWidget(label(QStringLiteral("→"), "secondary"), line, 1);
            auto* shown = label(QString::fromStdString(value));
            shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
            grid->addWidget(shown, line, 2);
            ++line;
        }
        grid->setColumnStretch(2, 1);
        auto* scroll = new QScrollArea;
        scroll->setWidget(list);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setMaximumHeight(220);
        // The list is built even when there are no variables. The scroll area owns it from
        // setWidget on, so deleting the scroll area frees the list and its grid too.
        if (line > 0)
            layout->addWidget(scroll);
        else
            delete scroll;

        const std::string typed = urlText.toStdString();
        const std::string resolved = resolveText(typed, VariableScope { active, nullptr });
        // The preview appears only when filling in variables changes something; a URL without
        // placeholders would just be repeated.
        if (resolved != typed) {
            layout->addWidget(label(tr("Preview URL:"), "secondary"));
            auto* preview = label(QString::fromStdString(resolved), "code");
            preview->setObjectName(QStringLiteral("environmentPreviewUrl"));
            preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
            layout->addWidget(preview);
        }
    }
    // The braces are passed in as an argument, so the sample syntax stays out of the text to be
    // translated.
    auto* footer = label(
        tr("Use %1 syntax to reference environment variables").arg(QStringLiteral("{{variableName}}")),
        "hint");
    footer->setObjectName(QStringLiteral("environmentFooter"));
    layout->addWidget(footer);
}

void EnvironmentPopover::openBelow(const QWidget* anchor)
{
    // Sizing comes first because the position below is worked out from width().
    adjustSize();
    // Lines up the right edges, 4 pixels below the anchor. An anchor 100 wide at x=500 puts the
    // 360-wide popup at 500 + 100 - 360 = 240.
    QPoint at = anchor->mapToGlobal(QPoint(anchor->width() - width(), anchor->height() + 4));
    if (const QScreen* screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // Keeps the popup within the screen's sides: a position of -210 on a screen starting at 0
        // becomes 0. The inner max stops the upper bound from falling below the lower one on a
        // very narrow screen, where std::clamp would be undefined. The vertical position is not
        // adjusted.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
    }
    move(at);
    show();
}

} // namespace brindlet
