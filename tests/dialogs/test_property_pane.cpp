#include "tests/dialogs/dialog_fixture.h"
