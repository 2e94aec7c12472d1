/*
 * Gathers the updater's fields into one UpdateState and funnels three signals into one, so a view
 * needs a single connection and redraws from a full snapshot.
 */
#include "update/views/ToveUpdatesSource.h"

namespace update {

ToveUpdatesSource::ToveUpdatesSource(ToveUpdates& updates, QObject* parent)
    : UpdateSource(parent), updates_(updates) {
    connect(&updates_, &ToveUpdates::availableChanged, this, &UpdateSource::changed);
    connect(&updates_, &ToveUpdates::stageChanged, this, &UpdateSource::changed);
    connect(&updates_, &ToveUpdates::answerChanged, this, &UpdateSource::changed);
}

UpdateState ToveUpdatesSource::state() const {
    // The values are matched by position, so their order must follow the members of UpdateState.
    return {updates_.available(), updates_.stage(), updates_.answer(), updates_.currentVersion(),
            updates_.canInstallInPlace()};
}

}  // namespace update
