#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QButtonGroup;

namespace brindlet {

/// A vertical choice of formats, one radio button each, the recommended one marked with a tag.
class FormatChoice final : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QString id;
        QString label;
        bool recommended = false;
    };

    /// The first option starts chosen; `objectName` prefixes each button's name with its id.
    FormatChoice(const std::vector<Option>& options, const QString& objectName, QWidget* parent = nullptr);

    QString current() const;
    void setCurrent(const QString& id);

Q_SIGNALS:
    void changed(const QString& id);

private:
    std::vector<Option> m_options;
    QButtonGroup* m_group;
};

} // namespace brindlet
