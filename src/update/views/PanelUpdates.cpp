/*
 * Holds a copy of the release on offer and compares it with the source on every change, so the
 * frequent stage changes during a download do not make the panel rebuild its row.
 */
#include "update/views/PanelUpdates.h"

#include "update/views/UpdateBox.h"
#include "update/views/VersionLine.h"

namespace update {

PanelUpdates::PanelUpdates(UpdateSource& source, QObject* parent)
    : UpdatesModel(parent), source_(source), offer_(source.state().available) {
    connect(&source_, &UpdateSource::changed, this, &PanelUpdates::sourceChanged);
}

QWidget* PanelUpdates::makeUpdateBox(QWidget* parent) {
    return offer_ ? new UpdateBox(source_, *offer_, parent) : nullptr;
}

QWidget* PanelUpdates::makeVersionLine(QWidget* parent) {
    return new VersionLine(source_, parent);
}

void PanelUpdates::sourceChanged() {
    auto offer = source_.state().available;
    if (offer == offer_) return;
    // Stored before the signal goes out, so a slot that calls hasOffer() or makeUpdateBox()
    // already sees the new offer.
    offer_ = std::move(offer);
    emit changed();
}

}  // namespace update
