// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. Components: ownership, what goes with a freed component, class names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vcl/controls_fixture.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

namespace {

// Every file's Controls tests, once for every backend.
INSTANTIATE_TEST_SUITE_P(Backends, Controls, ::testing::ValuesIn(contract_backends()));

TEST_P(Controls, AComponentFreesWhatItOwnsAndReferencesToThemAreDropped) {
  auto* panel = add<TPanel>();
  auto* edit = add<TEdit>(panel);
  auto* menu = new TPopupMenu(form);
  edit->SetPopupMenu(menu);
  auto* up_down = add<TUpDown>(panel);
  up_down->SetAssociate(edit);
  auto* timer = new TTimer(form);
  EXPECT_EQ(form->FindComponent(""), nullptr);
  edit->Name = "PortEdit";
  EXPECT_EQ(form->FindComponent("portedit"), edit);

  delete menu;
  EXPECT_EQ(edit->PopupMenu(), nullptr);
  delete edit;
  EXPECT_EQ(up_down->Associate(), nullptr);
  EXPECT_EQ(panel->ControlCount(), 1);

  delete form;
  form = nullptr;
  for (const TComponent* c :
       {static_cast<TComponent*>(panel), static_cast<TComponent*>(up_down), static_cast<TComponent*>(timer)}) {
    EXPECT_FALSE(component_alive(c));
  }
}

TEST_P(Controls, ClassNamesAndAncestry) {
  auto* edit = add<TEdit>();
  EXPECT_EQ(edit->ClassName(), "TEdit");
  EXPECT_TRUE(edit->InheritsFrom("TControl"));
  EXPECT_TRUE(edit->InheritsFrom("tcustomedit"));
  EXPECT_FALSE(edit->InheritsFrom("TButton"));
  EXPECT_FALSE(form->InheritsFrom("TNotebook"));
}

}  // namespace
