#pragma once

#include <QWidget>

namespace brindlet {

class AppCore;
class SavedRequestsList;

/// The saved-requests sidebar page: a heading and a line of explanation above the list.
class SavedRequestsPage final : public QWidget {
    Q_OBJECT
public:
    explicit SavedRequestsPage(AppCore& core, QWidget* parent = nullptr);

    SavedRequestsList* list() const { return m_list; }

private:
    SavedRequestsList* m_list;
};

} // namespace brindlet
