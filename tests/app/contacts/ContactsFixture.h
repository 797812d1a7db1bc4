#pragma once
// The shop both contact areas' tests start from: a fresh shop database in a
// temporary folder that is program and data folder at once, a logged-in
// user, scripted boxes and dialogs, and a recorder in place of the
// desktop's "open".
#include "tests/app/ShopFixture.h"

namespace contactstest {

using ContactsFixture = shoptest::BackOfficeFixture;

} // namespace contactstest
