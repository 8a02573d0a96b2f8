#pragma once

#include "core/workspace/WorkspaceLog.h"
#include "ui/AppCore.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace brindlet {

class ProgressRing;
class FileSystem;

/// What the folder export and import dialogs share: views in a stack, each with its own row of
/// buttons; a progress that creeps forward while the work runs on the workspace worker; a
/// close box that is hidden and does nothing while the work runs; closing resets the dialog.
class FolderTaskDialog : public QDialog {
    Q_OBJECT
public:
    /// Whether work is running; the dialog cannot be closed then.
    bool busy() const { return m_busy; }
    void reject() override;

protected:
    FolderTaskDialog(AppCore& core, const QString& objectName, const QString& title, QWidget* parent);

    /// Adds the views: `idle` with "Cancel" and `primary`, the `busy` ones without buttons,
    /// `success` with "Done" and `error` with "Close".
    void addViews(QWidget* idle, QPushButton* primary, const std::vector<QWidget*>& busy, QWidget* success,
        QWidget* error);
    /// A success view: the large check mark and `heading`; the caller adds the rest to `layout`.
    QWidget* successView(const QString& heading, QVBoxLayout** layout);
    /// The error view: a note headed `heading` with the failure and "Try Again", which runs
    /// `tryAgain`.
    QWidget* errorView(const QString& heading, const QString& objectName, std::function<void()> tryAgain);
    /// Shows the error view with `error`, or a general message when there is none.
    void showError(const std::optional<std::string>& error);
    /// The message of a failure thrown by the work, or `fallback` when it has none.
    static std::string failureText(const std::exception& failure, const char* fallback);
    /// Shows `view`; `busy` views cannot be closed.
    void showView(QWidget* view, bool busy);
    QWidget* currentView() const;
    /// Puts the dialog back to its first view and forgets its choices.
    virtual void reset() = 0;

    /// Moves `ring` to `start` and adds `step` every `intervalMs` up to `cap`.
    void startProgress(ProgressRing* ring, int start, int step, int intervalMs, int cap);
    /// Stops the creeping and fills the ring.
    void finishProgress();

    /// Runs `work` on the workspace worker and hands its result to `then` on this thread,
    /// unless the dialog is gone by then.
    template <typename T>
    void inBackground(
        std::function<T(const FileSystem&, const WorkspaceLogSink&)> work, std::function<void(T)> then)
    {
        auto result = std::make_shared<T>();
        QPointer<FolderTaskDialog> self(this);
        m_core.runWorkspaceTask([result, work = std::move(work)](const FileSystem& files,
                                    const WorkspaceLogSink& log) { *result = work(files, log); },
            [self, result, then = std::move(then)] {
                if (self)
                    then(std::move(*result));
            });
    }

    AppCore& m_core;

private:
    void addView(QWidget* view, const std::vector<QPushButton*>& buttons = {});
    void fitHeight(QWidget& page);

    QStackedWidget* m_views;
    QTimer m_progressTimer;
    QPointer<ProgressRing> m_ring;
    QWidget* m_errorView = nullptr;
    QLabel* m_errorText = nullptr;
    int m_step = 0;
    int m_cap = 0;
    bool m_busy = false;
};

namespace folder_dialog {

/// A label that wraps, with an optional style role and object name.
QLabel* text(const QString& text, const char* role = nullptr, const QString& objectName = {});
/// A button for a view's row; `role` "primary" makes it the default one.
QPushButton* button(const QString& text, const QString& objectName, const QString& role = {});
/// The picture of a folder layout, light on dark in both themes.
QLabel* treeBlock(const QString& tree, const QString& objectName);
/// A thin horizontal line.
QWidget* separator();
/// A row with a label on the left and `value` on the right.
QWidget* countRow(const QString& label, QLabel* value);
/// The view shown while work runs: the ring, a heading and a line of text.
QWidget* busyView(ProgressRing* ring, const QString& heading, const QString& text);
/// The row with a folder path (read-only) and "Browse".
QWidget* folderField(
    const QString& placeholder, const QString& fieldName, QPushButton** browse, QLineEdit** field);

} // namespace folder_dialog

} // namespace brindlet
