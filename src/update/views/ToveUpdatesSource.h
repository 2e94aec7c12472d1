#pragma once
// The update views' source over the application's ToveUpdates: reads its fields afresh on every
// call and forwards each of its change signals as changed(). The model must outlive the source.
#include "update/ToveUpdates.h"
#include "update/views/UpdateSource.h"

namespace update {

class ToveUpdatesSource : public UpdateSource {
    Q_OBJECT

public:
    explicit ToveUpdatesSource(ToveUpdates& updates, QObject* parent = nullptr);

    UpdateState state() const override;
    void install() override { updates_.install(); }
    void check(bool manual) override { updates_.check(manual); }
    void clearAnswer() override { updates_.setAnswer(std::nullopt); }

private:
    ToveUpdates& updates_;
};

}  // namespace update
