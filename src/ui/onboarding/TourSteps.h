#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace brindlet {

/// One page of the quick tour.
struct TourStep {
    QString id;
    QString icon;
    QString title;
    QString description;
    QStringList details;
    QString tip;
    QString codeExample;
};

/// The five steps, in order.
const std::vector<TourStep>& tourSteps();

} // namespace brindlet
