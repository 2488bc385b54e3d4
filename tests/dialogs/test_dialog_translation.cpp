// The dialogs' translation rules, in German: the block dialog is translated as a whole when
// it is created, and its single run-time texts when they are shown; its group captions, the
// property pane and the test dialog's captions never are; the test dialog's one message is
// translated when it is shown. The program asks for German through the environment, as a
// user's session would (ZK_TEST_LANG for LANG, ZK_TEST_LANGUAGE for LANGUAGE).
#include <memory>
#include <string>
#include <vector>

#include "dialogs/ChannelPropertiesDlg.h"
#include "s7sim/s7sim.h"
#include "tests/common/session_language.h"
#include "tests/dialogs/dialog_fixture.h"
#include "vcl/Translation.h"

namespace {

class GermanDialogs : public DialogFixture {
 protected:
  static void SetUpTestSuite() {
    use_session_language(ZK_TEST_LANG, ZK_TEST_LANGUAGE);
    BindTranslation();
  }
  void SetUp() override {
    DialogFixture::SetUp();
    s7sim::Config config;
    sim_ = s7sim::Simulator::start(config);
    ASSERT_TRUE(sim_);
    open_card({"SPS", "\tE", "\t\t0", "\t\t1", "\tT", "\t\t3"}, sim_->port());
  }
  void TearDown() override {
    DialogFixture::TearDown();
    sim_.reset();
  }
  // A channel dropped onto a full list: the box that refuses it.
  platform::MessageBoxRequest refusal_of_a_full_list() {
    close_card();
    open_card_with_full_block("M", 51, 50, 5);
    config_bl(5, [&](TBlockConfigDlg& dlg) {
      open_groups(*dlg.TRV_Channels);
      drag_node(dlg, "SPS; M; 50", *dlg.LstV_Outputs, on(*dlg.LstV_Outputs, 0));
      input().click(*dlg.Btn_Cancel);
    });
    EXPECT_EQ(boxes().size(), 1u);
    return boxes().empty() ? platform::MessageBoxRequest{} : boxes().front();
  }
  std::unique_ptr<s7sim::Simulator> sim_;
};

TEST_F(GermanDialogs, TheBlockDialogIsTranslatedAndItsPaneAndGroupsAreNot) {
  read_sys_file(5, {}, {{"SPS; E; 0"}});
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    EXPECT_EQ(dlg.Caption(), "Ein-/Ausgabekonfiguration des Blocks");
    EXPECT_EQ(dlg.Label1->Caption(), "Ausg\xE4nge der Hardware");
    EXPECT_EQ(dlg.Label2->Caption(), "Eing\xE4nge der Hardware");
    EXPECT_EQ(dlg.Label3->Caption(), "Verf\xFCgbare Kan\xE4le der Hardware");
    EXPECT_EQ(dlg.Btn_Ok->Caption(), "OK");
    EXPECT_EQ(dlg.Btn_Cancel->Caption(), "Abbrechen");
    EXPECT_EQ(dlg.Panel3->Caption(), "W\xE4hlen Sie einen Ein- oder Ausgangskanal!");
    EXPECT_EQ(dlg.LstV_Outputs->Columns.Items(0)->Caption, "Kanal");
    EXPECT_EQ(dlg.LstV_Inputs->Columns.Items(0)->Caption, "Kanal");
    EXPECT_EQ(dlg.TRV_Channels->Items.Root(0)->Text(), "Inputs, Outputs, Flags(Maker), DB's");
    EXPECT_EQ(dlg.TRV_Channels->Items.Root(1)->Text(), "Timer");

    // The pane's button speaks German both ways, and closes what it opened.
    EXPECT_EQ(dlg.BtnParameter->Caption(), "Eigenschaften >>");
    const int closed = dlg.Height();
    input().click(*dlg.BtnParameter);
    EXPECT_EQ(dlg.BtnParameter->Caption(), "<< Eigenschaften");
    EXPECT_TRUE(dlg.Panel3->Visible());
    input().click_at(*dlg.LstV_Outputs, on(*dlg.LstV_Outputs, 0));
    auto& pane = dynamic_cast<TChPropDlg&>(*dlg.PropForm);
    EXPECT_EQ(pane.Caption(), "Input Output configuration of the block");
    EXPECT_EQ(pane.DXBox->Caption(), "DX channel properties [SPS; E; 0]");
    EXPECT_EQ(pane.SimEndBox->Caption(), "Value after simulation:");
    EXPECT_EQ(pane.Convertbox->Items[1], "INT");
    input().click(*dlg.BtnParameter);
    EXPECT_EQ(dlg.BtnParameter->Caption(), "Eigenschaften >>");
    EXPECT_FALSE(dlg.Panel3->Visible());
    EXPECT_EQ(dlg.Height(), closed);
    input().click(*dlg.Btn_Cancel);
  });
}

TEST_F(GermanDialogs, TheRefusalOfAFullListIsTranslatedWhenShown) {
  const platform::MessageBoxRequest box = refusal_of_a_full_list();
  EXPECT_EQ(box.text,
            "Ein Block hat h\xF6"
            "chstens 50 Anschl\xFCsse je Richtung: Diese Liste ist voll.");
  EXPECT_EQ(box.caption, "Info");
}

TEST_F(GermanDialogs, TheTestDialogsCaptionsStayAndItsMessageIsTranslated) {
  read_sys_file(5, {{"SPS; E; 1"}}, {{"SPS; E; 0"}});
  test_hw(5, [&](THWTestDlg& dlg) {
    EXPECT_EQ(dlg.Caption(), "Test dialog");
    EXPECT_EQ(dlg.Label1->Caption(), "Outputs of the hardware:");
    EXPECT_EQ(dlg.Btn_Start->Caption(), "Start");
    EXPECT_EQ(dlg.Btn_Stopp->Caption(), "Stop");
    EXPECT_EQ(dlg.LstV_Inputs->Columns.Items(0)->Caption, "Test");
    ASSERT_TRUE(input().click(*dlg.Btn_Start));
    ASSERT_TRUE(input().click(*dlg.Btn_Ok));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text,
              "Zuerst m\xFCssen Sie den Vorgang mit der Schaltfl\xE4"
              "che \"Stopp\" anhalten!");
    EXPECT_EQ(boxes()[0].caption, "Info");
    EXPECT_TRUE(boxes()[0].wide);
    input().click(*dlg.Btn_Stopp);
    input().click(*dlg.Btn_Ok);
  });
}

// The same with a catalogue in which every text of the three dialogs has a translation,
// marked "de: ": what stays English here stays because the rules say so.
class MarkedCatalogue : public GermanDialogs {
 protected:
  void SetUp() override {
    GermanDialogs::SetUp();
    const std::string module = platform::module_file_name(reinterpret_cast<const void*>(&BindTranslation));
    bind_translation_folder(module.substr(0, module.size() - platform::file_name_part(module).size()) +
                            "marked-locale");
  }
  void TearDown() override {
    BindTranslation();
    GermanDialogs::TearDown();
  }

  static bool marked(const std::string& text) { return text.starts_with("de: "); }
  // The marked texts of a component and of every component it owns.
  static std::vector<std::string> marked_texts(TComponent& component) {
    std::vector<std::string> found;
    std::vector<TTextProperty> properties;
    component.GetTextProperties(properties);
    for (TTextProperty& p : properties) {
      for (const std::string& text : p.Get()) {
        if (marked(text)) found.push_back(component.Name + "." + p.Name + ": " + text);
      }
    }
    for (int i = 0; i < component.ComponentCount(); ++i) {
      for (std::string& text : marked_texts(*component.Components(i))) found.push_back(std::move(text));
    }
    return found;
  }
};

TEST_F(MarkedCatalogue, OnlyTheBlockDialogsOwnTextsAndTheMessagesShownAreTranslated) {
  read_sys_file(5, {{"SPS; T; 3"}}, {{"SPS; E; 0"}});
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    for (const std::string& text :
         {dlg.Caption(), dlg.Label1->Caption(), dlg.Label2->Caption(), dlg.Label3->Caption(), dlg.Btn_Ok->Caption(),
          dlg.Btn_Cancel->Caption(), dlg.Panel3->Caption(), dlg.LstV_Inputs->Columns.Items(0)->Caption}) {
      EXPECT_TRUE(marked(text)) << text;
    }
    EXPECT_EQ(dlg.BtnParameter->Caption(), "de: Properties >>");
    input().click(*dlg.BtnParameter);
    EXPECT_EQ(dlg.BtnParameter->Caption(), "<< de: Properties");
    // The group captions and the pane, made after the dialog was translated, stay.
    for (int r = 0; r < dlg.TRV_Channels->Items.RootCount(); ++r) {
      EXPECT_FALSE(marked(dlg.TRV_Channels->Items.Root(r)->Text())) << dlg.TRV_Channels->Items.Root(r)->Text();
    }
    input().click_at(*dlg.LstV_Outputs, on(*dlg.LstV_Outputs, 0));
    auto& pane = dynamic_cast<TChPropDlg&>(*dlg.PropForm);
    EXPECT_EQ(pane.DXBox->Caption(), "DX channel properties [SPS; E; 0]");
    EXPECT_EQ(marked_texts(pane), std::vector<std::string>{});
    input().click(*dlg.BtnParameter);
    EXPECT_EQ(dlg.BtnParameter->Caption(), "de: Properties >>");
    input().click(*dlg.Btn_Cancel);
  });

  test_hw(5, [&](THWTestDlg& dlg) {
    EXPECT_EQ(marked_texts(dlg), std::vector<std::string>{});
    ASSERT_TRUE(input().click(*dlg.Btn_Start));
    ASSERT_TRUE(input().click(*dlg.Btn_Ok));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "de: First you must stop the process by pressing the \"Stopp\" button!");
    EXPECT_EQ(boxes()[0].caption, "de: Info");
    input().click(*dlg.Btn_Stopp);
    input().click(*dlg.Btn_Ok);
  });
}

TEST_F(MarkedCatalogue, TheRefusalOfAFullListIsTranslatedWhenShown) {
  const platform::MessageBoxRequest box = refusal_of_a_full_list();
  EXPECT_EQ(box.text, "de: A block has at most 50 pins of each direction: this list is full.");
  EXPECT_EQ(box.caption, "de: Info");
}

}  // namespace
