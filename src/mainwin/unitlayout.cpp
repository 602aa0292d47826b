#include "unitlayout.h"

#include "setuprules.h"

#include "core/mainwidgets.h"
#include "core/sharedstate.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>

UnitLayout::UnitLayout(MainWidgets &w, SharedState &state) : w_(w), state_(state) {}

void UnitLayout::checkModelItem(int index)
{
    if (index < 0 || index >= int(w_.mnuSetTQx.size()) || !w_.mnuSetTQx[index])
        return;
    // No mark is ever removed: the HD layout's mark on item 4 stays beside
    // the stored model's own.
    w_.mnuSetTQx[index]->setChecked(true);
}

void UnitLayout::SetHDUnitMode()
{
    state_.HDUnit = true;
    checkModelItem(4);

    for (QWidget *wd : {static_cast<QWidget *>(w_.Label6), static_cast<QWidget *>(w_.Label7),
                        static_cast<QWidget *>(w_.lblCycTime), static_cast<QWidget *>(w_.lblOnTime),
                        static_cast<QWidget *>(w_.NEGATE), static_cast<QWidget *>(w_.hscrTimeInt),
                        static_cast<QWidget *>(w_.hscrTimeOn), static_cast<QWidget *>(w_.NTSC_PAL[0]),
                        static_cast<QWidget *>(w_.NTSC_PAL[1])})
        wd->hide();

    w_.lblImgSize->show();
    w_.mnu_GPI_Setup->setEnabled(true);
    w_.mnu_Erase_QNDL_Logo->setVisible(false);

    w_.QNDL_mode->show();
    w_.lblImgSize->show();
    w_.mnu_QNDL_Setup->menuAction()->setVisible(true);
    w_.mnu_send_time_date->setVisible(true);
    w_.mnu_send_timing_schedule->setVisible(true);
    w_.mnuUpLoadLogo->setVisible(true);

    // The intensity group and its preview options are not offered by either
    // layout once the HD layout has been applied.
    for (QWidget *wd : {static_cast<QWidget *>(w_.INTENSITY), static_cast<QWidget *>(w_.Label3),
                        static_cast<QWidget *>(w_.hscrIntensity), static_cast<QWidget *>(w_.lblIntensity)})
        wd->hide();
    w_.mnuDiagSub[5]->setVisible(false);
    for (QAction *a : w_.mnuShowMode)
        a->setVisible(false);
}

void UnitLayout::SetSDUnitMode()
{
    state_.HDUnit = false;

    for (QWidget *wd : {static_cast<QWidget *>(w_.Label6), static_cast<QWidget *>(w_.Label7),
                        static_cast<QWidget *>(w_.lblCycTime), static_cast<QWidget *>(w_.lblOnTime),
                        static_cast<QWidget *>(w_.NEGATE), static_cast<QWidget *>(w_.hscrTimeInt),
                        static_cast<QWidget *>(w_.hscrTimeOn), static_cast<QWidget *>(w_.NTSC_PAL[0]),
                        static_cast<QWidget *>(w_.NTSC_PAL[1])})
        wd->show();

    w_.lblImgSize->hide();
    w_.mnu_Erase_QNDL_Logo->setVisible(false);
    w_.QNDL_mode->hide();
    w_.mnu_QNDL_Setup->menuAction()->setVisible(false);
    w_.mnu_send_time_date->setVisible(false);
    w_.mnu_send_timing_schedule->setVisible(false);

    w_.mnuUpLoadLogo->setVisible(true);
}

void UnitLayout::ShowLogoMenuItems(int count)
{
    for (int i = 1; i <= 15; ++i)
        w_.mnuLogoSel[i]->setVisible(i <= count);
}

void UnitLayout::ApplyStoredModel(const QString &tqModel)
{
    const setuprules::ModelRule r = setuprules::StoredModelRule(tqModel);
    using L = setuprules::ModelRule::Layout;
    if (r.layout == L::KeepHD)
        return; // no model known: the HD layout already applied stays
    state_.UnitModel = r.unitModel;
    if (r.layout == L::SD)
        SetSDUnitMode();
    else
        SetHDUnitMode();
    checkModelItem(r.modelItem);
    if (r.logoItems >= 0)
        ShowLogoMenuItems(r.logoItems);
    if (r.checkFirst)
        w_.mnuLogoSel[1]->setChecked(true);
}

void UnitLayout::UnitIdentifiedAsHD()
{
    state_.UnitModel = 5;
    SetHDUnitMode();
    // The menu offers what can now be chosen: the HD unit's four stores, no
    // more and no fewer, without waiting for the next start.
    ShowLogoMenuItems(StoreCount(state_.UnitModel));
}
