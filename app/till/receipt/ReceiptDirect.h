#pragma once
// The receipt of a stored sale as ESC/POS text straight to a serial receipt
// printer: 40-character lines, Windows-1252 text, no layout.
#include "app/till/receipt/Receipt.h"

#include <QByteArray>

class QWidget;
namespace vtr::serial { class DeviceMap; }

// The bytes of one copy of the receipt.
QByteArray BonDirectStream(vtr::db::Database &db, const ReceiptHead &head, const ReceiptSettings &settings);

// Writes every copy of receipt `RechnungID` to the device "Com" +
// `settings.PrintDirectIOPort` + ":" (found through `devices`), opening and
// closing it for each copy. The till's current customer is not touched.
// Reports its own failures (the not-found message, the common error box,
// owned by `owner`) and never throws; the device is closed again after an
// error and later copies are not written. An unknown receipt opens no device.
void Print_BON_Direct(vtr::db::Database &db, qint32 RechnungID, const vtr::serial::DeviceMap &devices,
                      const ReceiptSettings &settings, QWidget *owner);
