/*
 * Builds the address fields of a contact dialog and lays them out in rows. makeAddressFields must
 * run first, since addAddressRows places the fields it made and takes the parent of new labels
 * from one of them. E-mail and bank fields are made on request but get no row here.
 */
#include "app/kit/AddressFields.h"
#include "app/kit/DialogControls.h"

#include "platform/ui/Twips.h"

#include <QGridLayout>
#include <QLabel>

using vtr::ui::twips;

void AddressFields::makeAddressFields(QWidget *parent, const Parts &parts)
{
    txtKundenNummer = makeField(parent, "txtKundenNummer", parts.numberLength);
    cboAnrede = makeEditableList(parent, "cboAnrede");
    txtName_1 = makeField(parent, "txtName_1", 50);
    txtName_2 = makeField(parent, "txtName_2", 50);
    txtStrasse = makeField(parent, "txtStrasse", 100);
    txtPLZ = makeField(parent, "txtPLZ", 5);
    txtPLZ->setMaximumWidth(twips(900));
    txtOrt = makeField(parent, "txtOrt", 100);
    cboLand = makeEditableList(parent, "cboLand");
    txtTelefon = makeField(parent, "txtTelefon", 20);
    txtTelefax = makeField(parent, "txtTelefax", 20);
    if (parts.eMail)
        txtEMail = makeField(parent, "txtEMail", 255);
    if (parts.bank) {
        txtBank = makeField(parent, "txtBank", 100);
        txtBLZ = makeField(parent, "txtBLZ", 20);
        txtKonto = makeField(parent, "txtKonto", 20);
    }
}

void AddressFields::addAddressRows(QGridLayout *grid, int &row, std::array<QLabel *, 8> labels) const
{
    // Entry i belongs to RowCaptions[i] and labels[i], so all three must keep the same order and
    // length. A null second field lets the first span both columns.
    QWidget *const fields[][2] = {{txtKundenNummer, nullptr}, {cboAnrede, nullptr}, {txtName_1, nullptr},
                                  {txtName_2, nullptr},       {txtStrasse, nullptr}, {txtPLZ, txtOrt},
                                  {cboLand, nullptr},         {txtTelefon, txtTelefax}};
    // row is the caller's counter: starting at 2, the eight rows take 2 to 9 and leave it at 10.
    for (size_t i = 0; i < labels.size(); ++i, ++row) {
        QLabel *label = labels[i];
        if (!label)
            label = new QLabel(QString::fromUtf8(RowCaptions[i]), txtName_1->parentWidget());
        grid->addWidget(label, row, 0);
        if (QWidget *second = fields[i][1]) {
            grid->addWidget(fields[i][0], row, 1);
            grid->addWidget(second, row, 2);
        } else {
            grid->addWidget(fields[i][0], row, 1, 1, 2);
        }
    }
}
