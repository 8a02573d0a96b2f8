/*
 * Shows a list of formats as radio buttons and reports the chosen one by its identifier. A
 * button's number in the group is its index in the stored options, which is how the class gets
 * from a checked button to an identifier and back.
 */
#include "ui/transfer/FormatChoice.h"

#include "ui/editor/FormParts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brindlet {

FormatChoice::FormatChoice(const std::vector<Option>& options, const QString& objectName, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
    , m_group(new QButtonGroup(this))
{
    setObjectName(objectName);
    auto* layout = form::column(6);
    setLayout(layout);
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        const Option& option = m_options[i];
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* button = new QRadioButton(option.label);
        button->setObjectName(objectName + QLatin1Char('_') + option.id);
        m_group->addButton(button, static_cast<int>(i));
        row->addWidget(button);
        if (option.recommended)
            row->addWidget(form::tag(tr("Recommended"), QStringLiteral("success")));
        row->addStretch(1);
        layout->addLayout(row);
    }
    // Checked before the signal is connected, so the default choice is not announced. An owner has
    // to ask current() for it.
    if (!m_options.empty())
        m_group->button(0)->setChecked(true);
    // A switch toggles two buttons: going from option 0 to option 2 reports 0 as unchecked and 2
    // as checked. Passing on only the checked one gives a single change signal.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            Q_EMIT changed(m_options[static_cast<std::size_t>(id)].id);
    });
}

QString FormatChoice::current() const
{
    // The group answers -1 when nothing is checked, as with an empty option list.
    const int id = m_group->checkedId();
    return id < 0 ? QString() : m_options[static_cast<std::size_t>(id)].id;
}

// An unknown identifier leaves the choice as it is, and choosing the current one again sends no
// signal.
void FormatChoice::setCurrent(const QString& id)
{
    for (std::size_t i = 0; i < m_options.size(); ++i)
        if (m_options[i].id == id)
            m_group->button(static_cast<int>(i))->setChecked(true);
}

} // namespace brindlet
