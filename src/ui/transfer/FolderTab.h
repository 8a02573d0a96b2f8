#pragma once

#include <QStringList>
#include <QWidget>

class QPushButton;

namespace brindlet {

/// The "Folder (Git)" tab of the import and export dialogs: what the folder holds, one large
/// button that leads to the folder dialog, a hint and "Close".
class FolderTab final : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString text;
        QStringList points;
        QString action;
        QString hint;
        QString objectPrefix; ///< "folderImport" or "folderExport"
    };

    explicit FolderTab(const Texts& texts, QWidget* parent = nullptr);

Q_SIGNALS:
    /// The large button was pressed.
    void actionRequested();
    void closeRequested();
};

} // namespace brindlet
