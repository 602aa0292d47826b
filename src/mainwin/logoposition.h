#pragma once
// Where the logo sits on the screen: the H and V boxes of the control panel
// and the drag of the current slot's preview inside the "Relative Screen
// Position" frame. Either way the percentage becomes the unit's position
// value for the selected standard and goes out at once through the command
// builder (selector 7 vertical, 6 horizontal); the box, the preview and the
// unit stay in step. The rules are in positionrules.h.
//
// A box refused while a logo transfer runs shows again what the unit was
// last sent from it or reported for it, not the text typed. So does a box,
// or a drag, whose command cannot go out because the line is down; that is
// told in the line-down note (TellNotSent), and the preview stays where the
// unit's logo was last sent or reported.
//
// Preview edges are kept in twips on the preview itself (properties
// "leftTwips" and "topTwips", as the reply interpreter writes them) and
// turned into pixels only to place the widget.
#include "positionrules.h"

#include "link/commandbuilder.h"

#include <QCursor>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;
struct LinkContext;

class LogoPosition : public QObject
{
public:
    explicit LogoPosition(LinkContext &ctx);

    // Watches the two boxes (click and every key release) and the slot
    // previews (press, move, release).
    void connectControls();

    // Validate the box, send its value, move the preview.
    void txtVPOS_Click();
    void txtHPOS_Click();
    // Any key released in a box, whose press went to the box: the box's
    // click handler.
    void txtVPOS_KeyUp() { txtVPOS_Click(); }
    void txtHPOS_KeyUp() { txtHPOS_Click(); }

    // The pointer in the preview's own coordinates, in twips.
    void picPicture2_MouseDown(int index, double x, double y);
    void picPicture2_MouseMove(int index, double x, double y);
    void picPicture2_MouseUp(int index);

    // The beep of a box that holds no number (the system beep by default).
    std::function<void()> Beep;

    // Drag state.
    bool Dragging = false;
    long DragStartX = 0;
    long DragStartY = 0;
    long LastMouseX = 0;
    long LastMouseY = 0;
    bool DragOriginTaken = false;
    long DragOriginLeft = 0;
    long DragOriginTop = 0;

    // Heartbeat ticks between two handled moves of a drag.
    static constexpr long kThrottleTicks = 3;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void boxClick(QLineEdit *box, bool vertical);
    void mouseMove(int index, double x, double y);
    CommandBuilder::Outcome send(int selector, int unitValue);
    // A drag whose command could not go out: told, and the preview and the
    // boxes back where the unit's logo was last sent or reported.
    void dragNotSent(QWidget *pic);
    // Writes a box from here: not a value the unit reported.
    void writeBox(QLineEdit *box, const QString &text);
    position::Standard standard() const;
    QWidget *currentPreview() const;
    int previewIndex(const QObject *o) const;
    void showDragPointer();
    static int keyId(const QKeyEvent *event);

    LinkContext &ctx_;
    std::optional<QCursor> dragPointer_;
    // Keys pressed in the H box [0] and the V box [1] and not yet released.
    QSet<int> pressedIn_[2];
    // What the unit was last sent from the H box [0] and the V box [1], or
    // what its status line last wrote into them.
    QString known_[2];
    // Where the dragged preview was when its position last went out (or
    // when the drag began), in twips.
    int sentLeft_ = 0;
    int sentTop_ = 0;
    bool writing_ = false;
};

namespace position {

// A preview's edges in twips: the kept value, or its place converted back
// from pixels when none was kept yet.
int PreviewLeft(const QWidget *preview);
int PreviewTop(const QWidget *preview);
void SetPreviewLeft(QWidget *preview, int left);
void SetPreviewTop(QWidget *preview, int top);

// Screen pixels in twips (the inverse of twips()).
double PixelsToTwips(double pixels);

// The pointer shown while the logo can be dragged: a four-way arrow.
QCursor DragPointer();

} // namespace position
