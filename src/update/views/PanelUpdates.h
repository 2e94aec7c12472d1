#pragma once
// The panel's side of the updater: it makes the offer row while a release is on offer and the
// version line, and clears the answer when the panel closes. changed() fires only when the offer
// itself changes (the panel then rebuilds the row); stage and answer changes redraw the views
// themselves. The source must outlive this object and the views it made.
#include <optional>

#include "kit/UpdatesModel.h"
#include "update/views/UpdateSource.h"

namespace update {

class PanelUpdates : public UpdatesModel {
    Q_OBJECT

public:
    explicit PanelUpdates(UpdateSource& source, QObject* parent = nullptr);

    bool hasOffer() const override { return offer_.has_value(); }
    // nullptr while nothing is on offer.
    QWidget* makeUpdateBox(QWidget* parent) override;
    QWidget* makeVersionLine(QWidget* parent) override;
    void clearAnswer() override { source_.clearAnswer(); }

private:
    void sourceChanged();

    UpdateSource& source_;
    std::optional<Release> offer_;
};

}  // namespace update
