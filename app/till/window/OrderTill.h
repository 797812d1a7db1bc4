#pragma once
// What the steps that change the till's open order as a whole (settling,
// parking, customer accounts, voids, documents loaded into it) need of the
// till window. The till implements it on its own controls; tests give a
// small one of their own.
class QWidget;

class OrderTill {
public:
    virtual ~OrderTill() = default;

    // The window that owns the messages and modal dialogs.
    virtual QWidget *owner() = 0;
    // Number of positions in the order list.
    virtual int positionCount() = 0;
    // The window's set over its open order read again (after the stored
    // rows changed).
    virtual void requeryOrder() = 0;
    // The customer line in the order panel's title.
    virtual void WriteKundenZeile() = 0;
    // The order list rebuilt from the stored rows, with its total.
    virtual void LoadBestellungen() = 0;
    // After a modal pad or window: the pointer parked at the lower right.
    virtual void moveMousePointerAway() = 0;
};
