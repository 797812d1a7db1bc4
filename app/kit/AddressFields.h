#pragma once
// The address block the contact dialogs share (customer, supplier, the
// seller of a goods purchase): the fields with their control names and
// lengths, the rows of a dialog that lays them out one under another, and
// the exchange with the dialog's record, whose members bear the fields'
// names (KundenNummer, Anrede, Name_1, ... Konto). A dialog derives from it
// beside QDialog, so the fields are the dialog's own members.
#include <QComboBox>
#include <QLineEdit>
#include <QString>

#include <array>

class QGridLayout;
class QLabel;
class QWidget;

// How the texts go back into the record.
enum class AddressTexts {
    AsTyped, // as they stand in the fields
    Trimmed, // trimmed; salutation and country, lists with free text, cut to
             // their columns' 30 and 100 characters
};

class AddressFields {
public:
    // What a dialog's block holds beside the fields every block has.
    struct Parts {
        int numberLength;   // the limit of txtKundenNummer
        bool eMail = false; // txtEMail
        bool bank = false;  // txtBank, txtBLZ, txtKonto
    };

    // The number the contact goes by ("Kunden-Nr."), then the address.
    QLineEdit *txtKundenNummer = nullptr;
    QComboBox *cboAnrede = nullptr;
    QLineEdit *txtName_1 = nullptr, *txtName_2 = nullptr, *txtStrasse = nullptr, *txtPLZ = nullptr,
              *txtOrt = nullptr;
    QComboBox *cboLand = nullptr;
    QLineEdit *txtTelefon = nullptr, *txtTelefax = nullptr;
    // Null where the block has no such part.
    QLineEdit *txtEMail = nullptr;
    QLineEdit *txtBank = nullptr, *txtBLZ = nullptr, *txtKonto = nullptr;

    // The captions of the rows addAddressRows lays out, in their order.
    static constexpr std::array<const char *, 8> RowCaptions = {
        "Kunden-Nr.", "Anrede", "Name 1", "Name 2", "Strasse", "PLZ / Ort", "Land", "Telefon / Telefax"};

protected:
    // Makes the fields as children of `parent`: the number, salutation and
    // country as free-text lists, names (50), street and town (100), the
    // postcode (5, at most 900 twips wide), telephone and fax (20), e-mail
    // (255), bank (100), bank code and account (20).
    void makeAddressFields(QWidget *parent, const Parts &parts);

    // Lays out the rows of RowCaptions in `grid` from `row` on (left past
    // them): each label in column 0, its field across columns 1 and 2,
    // postcode and town, telephone and fax side by side in 1 and 2. A null
    // label is made, without a control name, with its row's caption.
    void addAddressRows(QGridLayout *grid, int &row, std::array<QLabel *, 8> labels = {}) const;

    // Shows the record's texts in the fields. A record with e-mail or bank
    // members goes with a block that has those parts.
    template <class Record>
    void loadAddress(const Record &r) const
    {
        txtKundenNummer->setText(r.KundenNummer);
        cboAnrede->setEditText(r.Anrede);
        txtName_1->setText(r.Name_1);
        txtName_2->setText(r.Name_2);
        txtStrasse->setText(r.Strasse);
        txtPLZ->setText(r.PLZ);
        txtOrt->setText(r.Ort);
        cboLand->setEditText(r.Land);
        txtTelefon->setText(r.Telefon);
        txtTelefax->setText(r.Telefax);
        if constexpr (requires { r.EMail; }) {
            Q_ASSERT(txtEMail);
            txtEMail->setText(r.EMail);
        }
        if constexpr (requires { r.Bank; }) {
            Q_ASSERT(txtBank);
            txtBank->setText(r.Bank);
            txtBLZ->setText(r.BLZ);
            txtKonto->setText(r.Konto);
        }
    }

    // Writes the fields' texts into the record.
    template <class Record>
    void storeAddress(Record &r, AddressTexts how) const
    {
        const auto text = [how](const QString &t) { return how == AddressTexts::Trimmed ? t.trimmed() : t; };
        r.KundenNummer = text(txtKundenNummer->text());
        r.Anrede = text(cboAnrede->currentText());
        r.Name_1 = text(txtName_1->text());
        r.Name_2 = text(txtName_2->text());
        r.Strasse = text(txtStrasse->text());
        r.PLZ = text(txtPLZ->text());
        r.Ort = text(txtOrt->text());
        r.Land = text(cboLand->currentText());
        r.Telefon = text(txtTelefon->text());
        r.Telefax = text(txtTelefax->text());
        if constexpr (requires { r.EMail; }) {
            Q_ASSERT(txtEMail);
            r.EMail = text(txtEMail->text());
        }
        if constexpr (requires { r.Bank; }) {
            Q_ASSERT(txtBank);
            r.Bank = text(txtBank->text());
            r.BLZ = text(txtBLZ->text());
            r.Konto = text(txtKonto->text());
        }
        if (how == AddressTexts::Trimmed) {
            r.Anrede = r.Anrede.left(30);
            r.Land = r.Land.left(100);
        }
    }
};
