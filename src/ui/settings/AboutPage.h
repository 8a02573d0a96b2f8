#pragma once

#include <QWidget>

namespace brindlet {

class Notifier;

/// The "About" tab: the program's icon, name, version and the way to its documentation.
class AboutPage final : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(Notifier& notifier, QWidget* parent = nullptr);
};

} // namespace brindlet
