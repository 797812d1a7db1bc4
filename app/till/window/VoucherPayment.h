#pragma once
// Paying the open order with a voucher's balance (PayGutschein) and paying
// a voucher's whole balance out of the drawer (PayOutGutschein). A voucher
// is debited only while its balance is still the one read at the start, so
// it is never spent twice, not even from two tills at once. A redemption
// debits the voucher before any payment for the rest is taken and credits
// it back on every way out that writes no sale; a payout debits it in the
// transaction that writes the withdrawal. A voucher sold in an order that
// is still open (not yet paid) cannot be redeemed or paid out.
#include <QtGlobal>
#include <functional>

class SettlementTill;
class Settlement;

class VoucherPayment {
public:
    // `insertBestellung` books the position held in ArtikelRecord into the
    // open order (false when it was not booked, after its own message);
    // `removePosition` deletes the position with that id again and reloads
    // the order list.
    VoucherPayment(SettlementTill &till, Settlement &settlement, std::function<bool()> insertBestellung,
                   std::function<void(qint32 id)> removePosition);

    // The rest after the voucher is paid in cash or by card. Does nothing
    // while the till function is off or another settlement runs. Never
    // throws: unexpected errors go to the common error box.
    void PayGutschein();
    // Only on an empty order; the payout is written as a withdrawal
    // receipt ("ENTNAHME") and the drawer opens.
    void PayOutGutschein();

private:
    void payGutschein();
    void payOutGutschein();
    // The voucher position booked, and its id; 0 when it was not booked.
    qint32 bookPosition();
    void print(qint32 RechnungID);

    SettlementTill &m_till;
    Settlement &m_settlement;
    std::function<bool()> m_insertBestellung;
    std::function<void(qint32)> m_removePosition;
};
