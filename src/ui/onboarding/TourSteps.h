#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace brindlet {

/// One page of the quick tour.
struct TourStep {
    QString id;
    QString icon; ///< name of a bundled icon
    QString title;
    QString description;
    QStringList details;
    QString tip;
    QString codeExample;
    /// Object names of the controls the step is about, in order of preference: the first one on
    /// show is ringed (the sidebar's buttons have other names while it is collapsed).
    QStringList targets;
};

/// The five steps, in order.
const std::vector<TourStep>& tourSteps();

} // namespace brindlet
