/*
 * Shows three preferences from the store's ui state and dispatches an operation when the user
 * changes one. The store stays the source of truth: a change to its Ui section comes back through
 * the subscription to refresh, which sets the controls from the stored values. The handlers are
 * wired so that this return path does not dispatch again.
 */
#include "ui/settings/AppearancePage.h"

#include "core/state/Store.h"
#include "ui/editor/FormParts.h"
#include "ui/settings/SettingsParts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace brindlet {

namespace {

enum ThemeChoice { Light, Dark };

// Pixels per slider step: the range 20 to 40 stands for widths of 200 to 400, so position 26
// dispatches 260.
constexpr int kWidthStep = 10;

} // namespace

AppearancePage::AppearancePage(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_subscription(store, settings::whenChanged(Section::Ui, [this] { refresh(m_store.state().ui); }))
{
    QVBoxLayout* layout = settings::scrollingContent(this, QStringLiteral("appearancePage"));

    auto* themeRow = new QHBoxLayout;
    m_theme = settings::segments(
        this, QStringLiteral("themeChoice"), { { tr("Light"), Light }, { tr("Dark"), Dark } }, themeRow);
    themeRow->addStretch();
    layout->addWidget(settings::setting(tr("Theme"), themeRow));

    auto* widthRow = new QHBoxLayout;
    widthRow->setSpacing(10);
    auto* narrow = new QLabel(tr("Narrow"));
    narrow->setProperty("role", "secondary");
    widthRow->addWidget(narrow);
    m_width = new QSlider(Qt::Horizontal);
    m_width->setObjectName(QStringLiteral("sidebarWidthSlider"));
    m_width->setRange(20, 40);
    m_width->setPageStep(2);
    widthRow->addWidget(m_width, 1);
    auto* wide = new QLabel(tr("Wide"));
    wide->setProperty("role", "secondary");
    widthRow->addWidget(wide);
    layout->addWidget(settings::setting(tr("Sidebar Width"), widthRow));

    auto* fontRow = new QHBoxLayout;
    m_fontSize = settings::segments(this, QStringLiteral("fontSizeChoice"),
        { { tr("Small"), 12 }, { tr("Medium"), 14 }, { tr("Large"), 16 } }, fontRow);
    fontRow->addStretch();
    layout->addWidget(settings::setting(tr("Font Size"), fontRow));
    layout->addStretch();

    // idClicked reports user clicks and not setChecked, so refresh can select a button without
    // dispatching the theme again.
    connect(m_theme, &QButtonGroup::idClicked, this,
        [this](int id) { m_store.dispatch(ops::ui::SetTheme { id == Dark ? "dark" : "light" }); });
    connect(m_width, &QSlider::valueChanged, this,
        [this](int value) { m_store.dispatch(ops::ui::SetSidebarWidth { double(value * kWidthStep) }); });
    connect(m_fontSize, &QButtonGroup::idClicked, this,
        [this](int size) { m_store.dispatch(ops::ui::SetEditorFontSize { size }); });
    refresh(store.state().ui);
}

// Maps any stored size to an id that has a button: 11 gives 12, 13 and 15 give 14, and 20 gives
// 16. Refresh relies on this, since the group returns null for an unknown id.
int AppearancePage::fontSizeChoice(int size)
{
    if (size <= 12)
        return 12;
    return size >= 16 ? 16 : 14;
}

void AppearancePage::refresh(const UiState& ui)
{
    m_theme->button(ui.theme == "dark" ? Dark : Light)->setChecked(true);
    const int position = int(std::lround(ui.sidebarWidth / kWidthStep));
    if (m_width->value() != position) {
        // Unlike idClicked, valueChanged also fires for setValue. Unblocked, a stored width
        // between two steps, or outside the slider's range, would be overwritten with the slider's
        // value merely by being shown.
        const QSignalBlocker quiet(m_width);
        m_width->setValue(position);
    }
    m_fontSize->button(fontSizeChoice(ui.editorFontSize))->setChecked(true);
}

} // namespace brindlet
