#pragma once

#include <QDialog>

class QTabWidget;

namespace brindlet {

class AppCore;

/// "Settings": preferences, request defaults, storage, data and about, in five tabs. Every
/// change goes to the store at once; there is nothing to apply.
class SettingsDialog final : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(AppCore& core, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }

private:
    QTabWidget* m_tabs;
};

} // namespace brindlet
