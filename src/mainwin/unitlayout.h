#pragma once
// The unit model and the two window layouts that follow from it: the SD
// layout (video standard, TAKE on-time and interval, Negative) and the HD
// layout (the "QNDL setup" menu, video-mode and image-size labels). Also the
// Logo menu items that each model offers.
#include <QString>

struct MainWidgets;
struct SharedState;

class UnitLayout
{
public:
    UnitLayout(MainWidgets &w, SharedState &state);

    void SetHDUnitMode();
    void SetSDUnitMode();

    // The start-up rule for the stored TQ_Model text, run once the HD layout
    // has been applied: sets UnitModel, the layout, the model item and the
    // Logo menu items.
    void ApplyStoredModel(const QString &tqModel);

    // The unit has identified itself as the HD unit: model 5, the HD layout
    // and the Logo menu items of its four stores, at once.
    void UnitIdentifiedAsHD();

    // Logo menu items 1..count shown, the rest of the 15 hidden.
    void ShowLogoMenuItems(int count);

private:
    void checkModelItem(int index);

    MainWidgets &w_;
    SharedState &state_;
};
