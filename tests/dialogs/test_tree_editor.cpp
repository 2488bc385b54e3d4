// The channel-address tree editor on the page "Channels of the PLC", as a person uses it:
// in-place edits, the Enter, Insert and Delete keys, right clicks and the context menu;
// then the tree the card takes after OK.
#include <algorithm>

#include "dialogs/TreeIcons.h"
#include "tests/dialogs/config_fixture.h"

namespace {

// The markers as the editor writes them: German, in the ANSI code page.
const std::string invalid =
    "<-- ung\xFC"
    "ltig";
const std::string range_255 = invalid + "; nur innerhalb [0..255]";
const std::string range_block = invalid + "; nur innerhalb [1..255]";
const std::string range_4090 = invalid + "; nur innerhalb [0..4090]";

const std::vector<std::string> default_areas = {"\tE", "\tA", "\tM", "\tT", "\tZ", "\tDB"};

class TreeEditor : public ConfigFixture {
 protected:
  using Script = std::function<void(TConfigDlg&, TTreeView&)>;

  // Opens the dialog on a card with this tree and these used channels, goes to the channel
  // page with the tree opened up, runs script, and ends with OK (or Cancel).
  void edit_tree(const std::vector<std::string>& tree, const std::vector<std::string>& used, const Script& script,
                 bool ok = true) {
    write_config(keys(), tree);
    open_card();
    for (std::size_t i = 0; i < used.size(); ++i) assign(used[i], 1, static_cast<std::int32_t>(i), false);
    ASSERT_TRUE(configure([&](TConfigDlg& d) {
      ASSERT_TRUE(input().choose_page(*d.PageControl1, 1));
      d.TreeView1->FullExpand();  // the person opens every node
      ASSERT_TRUE(input().focus(*d.TreeView1));
      script(d, *d.TreeView1);
      input().click(ok ? *static_cast<TControl*>(d.OKBtn) : *d.CancelBtn);
    }));
  }

  // The node at a path of texts joined by "/", e.g. "SPS/DB/10/4".
  static TTreeNode* node(TTreeView& tree, const std::string& path) {
    TTreeNode* found = nullptr;
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = path.find('/', start);
      const std::string part = path.substr(start, end - start);
      TTreeNode* n = found ? found->GetFirstChild() : tree.Items.GetFirstNode();
      while (n && n->Text() != part) n = n->GetNextSibling();
      if (!n) return nullptr;
      found = n;
      if (end == std::string::npos) return found;
      start = end + 1;
    }
  }
  static std::vector<std::string> children(TTreeNode* parent) {
    std::vector<std::string> texts;
    for (TTreeNode* n = parent->GetFirstChild(); n; n = n->GetNextSibling()) texts.push_back(n->Text());
    return texts;
  }
  static TPoint row_of(TTreeNode* n) { return n->DisplayRect(false).Center(); }

  // A left click on the node's row, as a person selects it.
  void select(TTreeView& tree, TTreeNode* n) {
    ASSERT_NE(n, nullptr);
    n->MakeVisible();
    input().click_at(tree, row_of(n));
  }
  // Edits the node in place: a second click on it, the text typed (replacing the selected
  // old one), Enter. A text with control characters, which no key types, is pasted.
  void edit(TTreeView& tree, TTreeNode* n, const std::string& typed) {
    ASSERT_NE(n, nullptr);
    select(tree, n);
    ASSERT_TRUE(input().edit_node(tree, *n)) << n->Text();
    if (typed.empty()) {
      input().press_key(tree, vkBack);
    } else if (std::any_of(typed.begin(), typed.end(), [](char c) { return static_cast<unsigned char>(c) < 32; })) {
      tree.SetEditorText(typed);
    } else {
      input().type(tree, typed);
    }
    input().press_key(tree, vkReturn);
  }
};

// ---- loading and normalizing

TEST_F(TreeEditor, OpeningKeepsOneRootSpsAndRootsWithUsedAddresses) {
  const struct {
    std::vector<std::string> loaded;
    std::vector<std::string> used;
    std::vector<std::string> saved;
  } cases[] = {
      {{}, {}, {"SPS", "\tE", "\tA", "\tM", "\tT", "\tZ", "\tDB"}},
      {{"SPS", "\tE", "\t\t0"}, {}, {"SPS", "\tE", "\t\t0"}},
      {{"Other", "\tE", "\t\t0"}, {}, {"SPS", "\tE", "\tA", "\tM", "\tT", "\tZ", "\tDB"}},
      {{"sps", "\tE", "\t\t0"}, {}, {"SPS", "\tE", "\tA", "\tM", "\tT", "\tZ", "\tDB"}},  // not "SPS"
      {{"First", "\tE", "\t\t1", "Second", "\tE", "\t\t2"},
       {"Second; E; 2"},
       {"Second", "\tE", "\t\t2", "SPS", "\tE", "\tA", "\tM", "\tT", "\tZ", "\tDB"}},
      {{"Extra", "\tA", "\t\t1", "SPS", "\tM", "SPS", "\tE", "\t\t5", "Kept", "\tE", "\t\t9"},
       {"SPS; E; 5", "Kept; E; 9"},
       {"SPS", "\tM", "SPS", "\tE", "\t\t5", "Kept", "\tE", "\t\t9"}},
  };
  for (const auto& c : cases) {
    edit_tree(c.loaded, c.used, [&](TConfigDlg&, TTreeView& tree) {
      if (c.loaded.empty()) {
        for (TTreeNode* n = tree.Items.GetFirstNode(); n; n = n->GetNext()) EXPECT_EQ(n->ImageIndex(), tiFree);
      }
    });
    EXPECT_EQ(card().TreeText, c.saved) << c.loaded.size();
    EXPECT_EQ(config_bytes(), file_text(keys(), c.saved));
  }
}

// ---- icons

TEST_F(TreeEditor, IconsShowTheStateOfEveryNodeUpToTheRoot) {
  const std::vector<std::string> tree = {"SPS",  "\tE",   "\t\t0", "\t\t1",  "\tA",     "\t\t7",  "\t\tw" + invalid,
                                         "\tM",  "\tZ<x", "\tDB",  "\t\t10", "\t\t\t4", "\t\t11", "\tT",
                                         "\t\t2"};
  edit_tree(tree, {"SPS; E; 1", "SPS; DB; 10; 4"}, [&](TConfigDlg& d, TTreeView& t) {
    const struct {
      const char* path;
      int icon;
    } icons[] = {{"SPS", tiInvalid},   {"SPS/E", tiUsed},     {"SPS/E/0", tiFree},     {"SPS/E/1", tiUsed},
                 {"SPS/A", tiInvalid}, {"SPS/A/7", tiFree},   {"SPS/M", tiFree},       {"SPS/Z<x", tiFree},
                 {"SPS/DB", tiUsed},   {"SPS/DB/10", tiUsed}, {"SPS/DB/10/4", tiUsed}, {"SPS/DB/11", tiFree},
                 {"SPS/T/2", tiFree}};
    for (const auto& i : icons) {
      TTreeNode* n = node(t, i.path);
      ASSERT_NE(n, nullptr) << i.path;
      EXPECT_EQ(n->ImageIndex(), i.icon) << i.path;
      EXPECT_EQ(n->SelectedIndex(), i.icon) << i.path;
    }
    // Without the invalid entry the exclamation mark is the smallest below "SPS".
    select(t, node(t, "SPS/A/w" + invalid));
    input().press_key(t, vkDelete);
    EXPECT_EQ(node(t, "SPS/A")->ImageIndex(), tiFree);
    EXPECT_EQ(node(t, "SPS")->ImageIndex(), tiUsed);
  });
}

// Icons are set, and the tree repainted, only where they change.
TEST_F(TreeEditor, TheTreeIsRepaintedOnlyWhenAnIconChanges) {
  edit_tree({"SPS", "\tE", "\t\t7"}, {}, [&](TConfigDlg&, TTreeView& t) {
    const int repaints = t.RepaintCount();
    edit(t, node(t, "SPS/E/7"), "8");
    EXPECT_EQ(t.RepaintCount(), repaints);
    edit(t, node(t, "SPS/E/8"), "x");
    EXPECT_EQ(t.RepaintCount(), repaints + 1);
    EXPECT_EQ(node(t, "SPS/E/X" + invalid)->ImageIndex(), tiInvalid);
  });
}

// ---- checking edited numbers

struct EditCase {
  std::vector<std::string> tree;
  const char* path;  // the node edited
  std::string typed;
  const char* parent;
  std::vector<std::string> after;  // the parent's children afterwards
};

TEST_F(TreeEditor, AnEditChecksTheWholeRunOfSiblings) {
  const EditCase cases[] = {
      {{"SPS", "\tE", "\t\t0", "\t\t5"}, "SPS/E/5", "  7  ", "SPS/E", {"0", "7"}},
      {{"SPS", "\tE", "\t\t0", "\t\t5"}, "SPS/E/5", "\t7\x01\r\n", "SPS/E", {"0", "7"}},  // pasted
      {{"SPS", "\tE", "\t\t0", "\t\t5"}, "SPS/E/5", "w4", "SPS/E", {"0", "W4" + invalid}},
      {{"SPS", "\tE", "\t\t0", "\t\t5"}, "SPS/E/5", "", "SPS/E", {"0", invalid}},
      {{"SPS", "\tE", "\t\t5"}, "SPS/E/5", "$10", "SPS/E", {"$10"}},
      {{"SPS", "\tE", "\t\t5"}, "SPS/E/5", "255", "SPS/E", {"255"}},
      {{"SPS", "\tE", "\t\t5"}, "SPS/E/5", "256", "SPS/E", {"256" + range_255}},
      {{"SPS", "\tE", "\t\t5"}, "SPS/E/5", "-1", "SPS/E", {"-1" + range_255}},
      {{"SPS", "\tT", "\t\t5"}, "SPS/T/5", "300", "SPS/T", {"300" + range_255}},
      {{"SPS", "\tZ", "\t\t5"}, "SPS/Z/5", "255", "SPS/Z", {"255"}},
      {{"SPS", "\tDB", "\t\t10"}, "SPS/DB/10", "0", "SPS/DB", {"0" + range_block}},
      {{"SPS", "\tDB", "\t\t10"}, "SPS/DB/10", "256", "SPS/DB", {"256" + range_block}},
      {{"SPS", "\tDB", "\t\t10"}, "SPS/DB/10", "255", "SPS/DB", {"255"}},
      {{"SPS", "\tDB", "\t\t10", "\t\t\t4"}, "SPS/DB/10/4", "4090", "SPS/DB/10", {"4090"}},
      {{"SPS", "\tDB", "\t\t10", "\t\t\t4"}, "SPS/DB/10/4", "4091", "SPS/DB/10", {"4091" + range_4090}},
      // Below any area with a "D" the numbers at level 2 are data block numbers.
      {{"SPS", "\tD", "\t\t10"}, "SPS/D/10", "0", "SPS/D", {"0" + range_block}},
      // The siblings are checked and upper-cased with the edited node; old markers go first.
      {{"SPS", "\tE", "\t\tw3", "\t\t5"}, "SPS/E/5", "6", "SPS/E", {"W3" + invalid, "6"}},
      {{"SPS", "\tE", "\t\t7" + range_255, "\t\t5"}, "SPS/E/5", "6", "SPS/E", {"7", "6"}},
      {{"SPS", "\tE", "\t\t9" + invalid + "x", "\t\t5"}, "SPS/E/5", "q6", "SPS/E", {"9", "Q6" + invalid}},
      {{"SPS", "\tE", "\t\t5<7", "\t\t6"}, "SPS/E/6", "8", "SPS/E", {"5", "8"}},
      // Two equal numbers both stay valid.
      {{"SPS", "\tE", "\t\t5", "\t\t6"}, "SPS/E/6", "5", "SPS/E", {"5", "5"}},
  };
  for (const EditCase& c : cases) {
    edit_tree(c.tree, {}, [&](TConfigDlg&, TTreeView& t) {
      edit(t, node(t, c.path), c.typed);
      TTreeNode* parent = node(t, c.parent);
      ASSERT_NE(parent, nullptr) << c.path;
      EXPECT_EQ(children(parent), c.after) << c.path << " <- [" << c.typed << "]";
      for (TTreeNode* n = parent->GetFirstChild(); n; n = n->GetNextSibling()) {
        const bool marked = n->Text().find('<') != std::string::npos;
        EXPECT_EQ(n->ImageIndex(), marked ? tiInvalid : tiFree) << n->Text();
      }
    });
    // The card takes the edited run as it was shown, markers included.
    const std::string parent_path = c.parent;
    const std::string line =
        std::string(std::count(parent_path.begin(), parent_path.end(), '/') + 1, '\t') + c.after.back();
    EXPECT_NE(std::find(card().TreeText.begin(), card().TreeText.end(), line), card().TreeText.end()) << c.path;
  }
}

// The editor's own number syntax: blanks before, a sign, decimal within 32 bits, or "$",
// "X", "x", "0X", "0x" and at most eight significant hexadecimal digits; upper-casing
// changes only a to z.
TEST_F(TreeEditor, TheNumberSyntaxOfTheEditor) {
  const struct {
    const char* typed;
    std::string shown;
  } cases[] = {
      {" +7", "+7"},
      {"-0", "-0"},
      {"0x1f", "0X1F"},
      {"0XfF", "0XFF"},
      {"x10", "X10"},
      {"X10", "X10"},
      {"$ff", "$FF"},
      {"$100", "$100" + range_255},
      {"$00000001", "$00000001"},
      {"$123456789", "$123456789" + invalid},
      {"0x", "0X" + invalid},
      {"-$5", "-$5" + invalid},
      {"+x5", "+X5" + invalid},
      {"1 2", "1 2" + invalid},
      {"12a", "12A" + invalid},
      {"1.0", "1.0" + invalid},
      {"2147483648", "2147483648" + invalid},
      {"-2147483648", "-2147483648" + range_255},
      {"$FFFFFFFF", "$FFFFFFFF" + range_255},
      {"\xE4"
       "b",
       "\xE4"
       "B" +
           invalid},
  };
  for (const auto& c : cases) {
    edit_tree({"SPS", "\tE", "\t\t0"}, {}, [&](TConfigDlg&, TTreeView& t) {
      edit(t, node(t, "SPS/E/0"), c.typed);
      EXPECT_EQ(children(node(t, "SPS/E")), std::vector<std::string>{c.shown}) << c.typed;
    });
  }
}

// A marked number whose digits the person corrects loses its marker.
TEST_F(TreeEditor, CorrectingTheDigitsOfAMarkedNumberCutsTheMarker) {
  edit_tree({"SPS", "\tDB", "\t\t300" + range_block}, {}, [&](TConfigDlg&, TTreeView& t) {
    TTreeNode* n = node(t, "SPS/DB/300" + range_block);
    select(t, n);
    ASSERT_TRUE(input().edit_node(t, *n));
    EXPECT_EQ(t.EditorText(), "300" + range_block);
    t.SetEditorText("30" + range_block);  // the person deletes one zero
    input().press_key(t, vkReturn);
    EXPECT_EQ(children(node(t, "SPS/DB")), std::vector<std::string>{"30"});
  });
  EXPECT_EQ(card().TreeText, (std::vector<std::string>{"SPS", "\tDB", "\t\t30"}));
}

// Roots, areas and used addresses cannot be edited; data block numbers can, even when
// addresses inside them are used. Their addresses then lose their block after OK.
TEST_F(TreeEditor, WhatMayBeEdited) {
  edit_tree({"SPS", "\tE", "\t\t3", "\t\t4", "\tDB", "\t\t10", "\t\t\t4"}, {"SPS; E; 3", "SPS; DB; 10; 4"},
            [&](TConfigDlg&, TTreeView& t) {
              for (const char* path : {"SPS", "SPS/E", "SPS/DB", "SPS/E/3", "SPS/DB/10/4"}) {
                select(t, node(t, path));
                EXPECT_FALSE(input().edit_node(t, *node(t, path))) << path;
                input().press_key(t, vkReturn);  // Enter asks the same permission
                EXPECT_FALSE(t.IsEditing()) << path;
              }
              select(t, node(t, "SPS/E/4"));
              input().press_key(t, vkReturn);
              EXPECT_EQ(t.EditingNode(), node(t, "SPS/E/4"));
              input().press_key(t, vkEscape);
              edit(t, node(t, "SPS/DB/10"), "12");
            });
  EXPECT_EQ(card().TreeText, (std::vector<std::string>{"SPS", "\tE", "\t\t3", "\t\t4", "\tDB", "\t\t12", "\t\t\t4"}));
  EXPECT_EQ(card().Channels->FindByName("SPS; E; 3")->Block, 1);
  EXPECT_EQ(card().Channels->FindByName("SPS; DB; 10; 4"), nullptr);
  EXPECT_EQ(card().Channels->FindByName("SPS; DB; 12; 4")->IsFree, 1);
}

// Nodes deeper than their area allows (from a tree text written elsewhere) can be neither
// edited nor deleted, though no block uses them; the address above them can.
TEST_F(TreeEditor, NodesBeyondTheirAreasDepthStayAsTheyAre) {
  const std::vector<std::string> tree = {"SPS", "\tE", "\t\t5", "\t\t\t7", "\tDB", "\t\t10", "\t\t\t4", "\t\t\t\t1"};
  edit_tree(tree, {}, [&](TConfigDlg&, TTreeView& t) {
    for (const char* path : {"SPS/E/5/7", "SPS/DB/10/4/1"}) {
      select(t, node(t, path));
      EXPECT_FALSE(input().edit_node(t, *node(t, path))) << path;
      input().press_key(t, vkDelete);
      EXPECT_NE(node(t, path), nullptr) << path;
    }
    edit(t, node(t, "SPS/E/5"), "6");
  });
  EXPECT_EQ(card().TreeText,
            (std::vector<std::string>{"SPS", "\tE", "\t\t6", "\t\t\t7", "\tDB", "\t\t10", "\t\t\t4", "\t\t\t\t1"}));
}

// ---- adding

struct AddCase {
  std::vector<std::string> tree;
  const char* selected;
  const char* parent;
  std::vector<std::string> after;
};

TEST_F(TreeEditor, AddingNumbersTheNewNodeAfterItsPreviousSibling) {
  const AddCase cases[] = {
      {{"SPS", "\tE", "\t\t7"}, "SPS/E", "SPS/E", {"7", "8"}},
      {{"SPS", "\tE", "\t\t7"}, "SPS/E/7", "SPS/E", {"7", "8"}},          // an address gets a sibling
      {{"SPS", "\tE", "\t\t7" + invalid}, "SPS/E", "SPS/E", {"7", "2"}},  // the marker goes in the check
      {{"SPS", "\tE"}, "SPS/E", "SPS/E", {"0"}},
      {{"SPS", "\tDB"}, "SPS/DB", "SPS/DB", {"1"}},
      {{"SPS", "\tDB", "\t\t10"}, "SPS/DB/10", "SPS/DB/10", {"0"}},  // a data block number gets a child
      {{"SPS", "\tDB", "\t\t10", "\t\t\t4"}, "SPS/DB/10/4", "SPS/DB/10", {"4", "5"}},
      {{"SPS", "\tE", "\t\tW3"}, "SPS/E", "SPS/E", {"W3" + invalid, "W4" + invalid}},
      {{"SPS", "\tE", "\t\t5 "}, "SPS/E", "SPS/E", {"5 " + invalid, "6"}},
      {{"SPS", "\tE", "\t\t$10"}, "SPS/E", "SPS/E", {"$10", "$11"}},
      {{"SPS", "\tE", "\t\t2147483647"}, "SPS/E", "SPS/E", {"2147483647" + range_255, "2147483648" + invalid}},
      {{"SPS", "\tE", "\t\t3", "\t\t1"}, "SPS/E/3", "SPS/E", {"3", "1", "2"}},
  };
  for (const AddCase& c : cases) {
    edit_tree(c.tree, {}, [&](TConfigDlg&, TTreeView& t) {
      select(t, node(t, c.selected));
      input().press_key(t, vkInsert);
      TTreeNode* parent = node(t, c.parent);
      ASSERT_NE(parent, nullptr) << c.selected;
      EXPECT_EQ(children(parent), c.after) << c.selected;
      // The new node is open for editing, and confirming it as proposed keeps it.
      EXPECT_EQ(t.EditingNode(), parent->GetLastChild()) << c.selected;
      EXPECT_TRUE(parent->Expanded());
      input().press_key(t, vkReturn);
      EXPECT_EQ(children(parent), c.after) << c.selected;
    });
  }
}

TEST_F(TreeEditor, AddedNodesTakeTheTypedTextAndOnlyAreasNumbersAndAddressesGetThem) {
  edit_tree({"SPS", "\tE", "\t\t7"}, {}, [&](TConfigDlg& d, TTreeView& t) {
    select(t, node(t, "SPS/E/7"));
    input().press_key(t, vkInsert);
    input().type(t, "9");
    input().press_key(t, vkReturn);
    // Through the context menu, on the new node.
    input().right_click(t, row_of(node(t, "SPS/E/9")));
    ASSERT_TRUE(input().choose_menu_item(*d.NeuerEintrag1));
    EXPECT_EQ(t.EditorText(), "10");
    input().type(t, "w");
    input().press_key(t, vkReturn);
    EXPECT_EQ(children(node(t, "SPS/E")), (std::vector<std::string>{"7", "9", "W" + invalid}));

    // A root or nothing selected: nothing is added.
    select(t, node(t, "SPS"));
    input().press_key(t, vkInsert);
    t.SetSelected(nullptr);
    input().press_key(t, vkInsert);
    EXPECT_EQ(t.Items.Count(), 5);
  });
  EXPECT_EQ(card().TreeText, (std::vector<std::string>{"SPS", "\tE", "\t\t7", "\t\t9", "\t\tW" + invalid}));
}

// A data block number added under "DB" takes addresses of its own.
TEST_F(TreeEditor, AnAddedDataBlockNumberTakesAddresses) {
  edit_tree({"SPS", "\tDB"}, {}, [&](TConfigDlg&, TTreeView& t) {
    select(t, node(t, "SPS/DB"));
    input().press_key(t, vkInsert);
    input().press_key(t, vkReturn);
    input().press_key(t, vkInsert);  // on the new number
    input().press_key(t, vkReturn);
    input().press_key(t, vkInsert);  // on its new address: a sibling
    input().type(t, "8");
    input().press_key(t, vkReturn);
  });
  EXPECT_EQ(card().TreeText, (std::vector<std::string>{"SPS", "\tDB", "\t\t1", "\t\t\t0", "\t\t\t8"}));
}

// A number added next to the address a block uses, equal to it, is that used channel: it
// shows the exclamation mark and can be neither edited nor deleted.
TEST_F(TreeEditor, AnAddedNumberEqualToAUsedAddressIsProtected) {
  edit_tree({"SPS", "\tE", "\t\t5", "\t\t4"}, {"SPS; E; 5"}, [&](TConfigDlg&, TTreeView& t) {
    select(t, node(t, "SPS/E/4"));
    input().press_key(t, vkInsert);
    TTreeNode* added = node(t, "SPS/E")->GetLastChild();
    EXPECT_EQ(added->Text(), "5");
    EXPECT_EQ(added->ImageIndex(), tiUsed);
    EXPECT_FALSE(t.IsEditing());
    select(t, added);
    input().press_key(t, vkDelete);
    EXPECT_EQ(children(node(t, "SPS/E")), (std::vector<std::string>{"5", "4", "5"}));
  });
}

// ---- deleting

TEST_F(TreeEditor, DeletingKeepsUsedAddressesAndChecksTheRemainingRun) {
  const struct {
    std::vector<std::string> tree;
    std::vector<std::string> used;
    const char* selected;
    std::vector<std::string> saved;
  } cases[] = {
      // A data block number goes only with all its addresses; used ones stay, and it with them.
      {{"SPS", "\tDB", "\t\t10", "\t\t\t4", "\t\t\t8"},
       {"SPS; DB; 10; 4"},
       "SPS/DB/10",
       {"SPS", "\tDB", "\t\t10", "\t\t\t4"}},
      {{"SPS", "\tDB", "\t\t10", "\t\t\t4", "\t\t\t8", "\t\t11"}, {}, "SPS/DB/10", {"SPS", "\tDB", "\t\t11"}},
      // The last of a run: nothing is checked again; an earlier one: the rest is.
      {{"SPS", "\tE", "\t\tw3", "\t\t5"}, {}, "SPS/E/5", {"SPS", "\tE", "\t\tw3"}},
      {{"SPS", "\tE", "\t\t5", "\t\tw3"}, {}, "SPS/E/5", {"SPS", "\tE", "\t\tW3" + invalid}},
      // Refused: a used address, an area, the root.
      {{"SPS", "\tE", "\t\t5"}, {"SPS; E; 5"}, "SPS/E/5", {"SPS", "\tE", "\t\t5"}},
      {{"SPS", "\tE", "\t\t5"}, {}, "SPS/E", {"SPS", "\tE", "\t\t5"}},
      {{"SPS", "\tE", "\t\t5"}, {}, "SPS", {"SPS", "\tE", "\t\t5"}},
  };
  for (const auto& c : cases) {
    edit_tree(c.tree, c.used, [&](TConfigDlg&, TTreeView& t) {
      select(t, node(t, c.selected));
      input().press_key(t, vkDelete);
    });
    EXPECT_EQ(card().TreeText, c.saved) << c.selected;
  }
  // The menu item deletes as the key does.
  edit_tree({"SPS", "\tE", "\t\t5", "\t\t6"}, {}, [&](TConfigDlg& d, TTreeView& t) {
    input().right_click(t, row_of(node(t, "SPS/E/5")));
    ASSERT_TRUE(input().choose_menu_item(*d.Eintraglschen1));
  });
  EXPECT_EQ(card().TreeText, (std::vector<std::string>{"SPS", "\tE", "\t\t6"}));
}

// The Enter, Insert and Delete keys do their work whatever the shift state.
TEST_F(TreeEditor, TheKeysWorkWhateverTheShiftState) {
  const struct {
    Word key;
    TShiftState shift;
    std::vector<std::string> after;
  } cases[] = {{vkInsert, ssShift, {"5", "6", "7"}},
               {vkInsert, ssCtrl, {"5", "6", "7"}},
               {vkDelete, ssShift, {"6"}},
               {vkDelete, ssCtrl | ssAlt, {"6"}},
               {vkReturn, ssShift, {"5", "6"}}};
  for (const auto& c : cases) {
    edit_tree({"SPS", "\tE", "\t\t5", "\t\t6"}, {}, [&](TConfigDlg&, TTreeView& t) {
      select(t, node(t, "SPS/E/5"));
      input().press_key(t, c.key, c.shift);
      EXPECT_EQ(children(node(t, "SPS/E")), c.after) << c.key;
      if (c.key != vkDelete) {
        EXPECT_NE(t.EditingNode(), nullptr) << c.key;
      }
      input().press_key(t, vkEscape);
    });
  }
}

// ---- the mouse

TEST_F(TreeEditor, ARightClickOnANodeOpensTheMenuThereAndElsewhereExplains) {
  edit_tree({"SPS", "\tE", "\t\t5"}, {}, [&](TConfigDlg& d, TTreeView& t) {
    const TPoint at = row_of(node(t, "SPS/E"));
    ASSERT_TRUE(input().focus(*d.OKBtn));
    input().right_click(t, at);
    EXPECT_EQ(t.Selected(), node(t, "SPS/E"));
    ASSERT_EQ(input().open_popup(), d.PopupMenu1);
    EXPECT_EQ(d.PopupMenu1->PopupPoint(), t.ClientToScreen(at));
    EXPECT_FALSE(d.PopupMenu1->AutoPopup);  // once only
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(input().choose_menu_item(*d.NeuerEintrag1));
    EXPECT_TRUE(t.Focused());  // the new node's editing takes the focus to the tree
    input().press_key(t, vkReturn);
    EXPECT_EQ(children(node(t, "SPS/E")), (std::vector<std::string>{"5", "6"}));

    // On the root, and where there is no node: the message, and no menu.
    input().right_click(t, row_of(node(t, "SPS")));
    input().right_click(t, {5, t.Height() - 5});
    EXPECT_EQ(input().open_popup(), nullptr);
    ASSERT_EQ(boxes.size(), 2u);
    for (const platform::MessageBoxRequest& box : boxes) {
      EXPECT_EQ(box.text, "At this position it is not allowed to add an element!");
      EXPECT_EQ(box.caption, "Error");
      EXPECT_EQ(box.owner, host_window);
      EXPECT_EQ(box.flags, platform::mb_ok | platform::mb_iconerror);
    }
    // A left click opens no menu.
    input().click_at(t, row_of(node(t, "SPS/E/5")));
    EXPECT_EQ(input().open_popup(), nullptr);
    EXPECT_EQ(boxes.size(), 2u);
  });
  EXPECT_EQ(card().TreeText, (std::vector<std::string>{"SPS", "\tE", "\t\t5", "\t\t6"}));
}

// A right button pressed on a node and dragged off the tree before it is released brings no
// menu (the native tree reports no right click then); a right click on the root afterwards
// still shows the message and opens no menu.
TEST_F(TreeEditor, NoMenuOpensOnTheRootAfterAPressOnANodeThatOpenedNone) {
  edit_tree({"SPS", "\tE", "\t\t5"}, {}, [&](TConfigDlg& d, TTreeView& t) {
    const TPoint on_node = row_of(node(t, "SPS/E/5"));
    t.notify_mouse_down(mbRight, ssRight, on_node.X, on_node.Y);
    t.notify_mouse_up(mbRight, 0, t.Width() + 40, on_node.Y);
    EXPECT_EQ(input().open_popup(), nullptr);
    input().right_click(t, row_of(node(t, "SPS")));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(input().open_popup(), nullptr);
    EXPECT_FALSE(d.PopupMenu1->AutoPopup);
  });
}

// An edit still open when the person presses OK is taken, as the native control ends it
// when the focus goes to the button.
TEST_F(TreeEditor, AnEditOpenAtOkIsTaken) {
  edit_tree({"SPS", "\tE", "\t\t5"}, {}, [&](TConfigDlg&, TTreeView& t) {
    select(t, node(t, "SPS/E/5"));
    input().press_key(t, vkInsert);
    input().type(t, "w9");
  });
  EXPECT_EQ(card().TreeText, (std::vector<std::string>{"SPS", "\tE", "\t\t5", "\t\tW9" + invalid}));
}

TEST_F(TreeEditor, CancelDropsTheEditedTree) {
  edit_tree(
      {"SPS", "\tE", "\t\t5"}, {},
      [&](TConfigDlg&, TTreeView& t) {
        edit(t, node(t, "SPS/E/5"), "w");
        select(t, node(t, "SPS/E"));
        input().press_key(t, vkInsert);
      },
      false);
  EXPECT_EQ(card().TreeText, (std::vector<std::string>{"SPS", "\tE", "\t\t5", ""}));
}

}  // namespace

namespace {

// ---- the icons

struct Colours {
  int red = 0, yellow = 0, green = 0, white = 0, clear = 0;
};

Colours count_colours(const std::vector<std::uint32_t>& pixels) {
  Colours c;
  for (std::uint32_t p : pixels) {
    const unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (a == 0) ++c.clear;
    if (a < 200) continue;
    if (r > 180 && g < 80 && b < 80) ++c.red;
    if (r > 200 && g > 160 && b < 100) ++c.yellow;
    if (g > 120 && r < 100 && b < 100) ++c.green;
    if (r > 230 && g > 230 && b > 230) ++c.white;
  }
  return c;
}

std::uint32_t pixel(const std::vector<std::uint32_t>& pixels, int x, int y) {
  return pixels[static_cast<std::size_t>(y * 16 + x)];
}

TEST_F(TreeEditor, TheTreeShowsItsOwnThreeIcons) {
  open_card();
  ASSERT_TRUE(configure([&](TConfigDlg& d) {
    ASSERT_EQ(d.ImageList1->Count(), 3);
    for (int i = 0; i < 3; ++i) {
      const std::vector<std::uint32_t>& pixels = d.ImageList1->Get(i).pixels;
      ASSERT_EQ(pixels.size(), 256u) << i;
      for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) EXPECT_EQ(pixel(pixels, x, y) >> 24, 0u) << i;
    }
    // A red ring with a bar through its white middle.
    const std::vector<std::uint32_t>& sign = d.ImageList1->Get(tiInvalid).pixels;
    const Colours s = count_colours(sign);
    EXPECT_GT(s.red, 60);
    EXPECT_GT(s.white, 10);
    EXPECT_EQ(s.yellow + s.green, 0);
    EXPECT_EQ(count_colours({pixel(sign, 8, 8)}).red, 1);     // the bar crosses the middle
    EXPECT_EQ(count_colours({pixel(sign, 10, 5)}).white, 1);  // beside the bar, inside the ring
    EXPECT_EQ(count_colours({pixel(sign, 8, 1)}).red, 1);     // the ring
    // A yellow mark: a bar above a dot, with a gap between them.
    const std::vector<std::uint32_t>& mark = d.ImageList1->Get(tiUsed).pixels;
    EXPECT_GT(count_colours(mark).yellow, 30);
    EXPECT_EQ(count_colours(mark).red + count_colours(mark).green, 0);
    EXPECT_EQ(count_colours({pixel(mark, 8, 5)}).yellow, 1);
    EXPECT_EQ(count_colours({pixel(mark, 8, 13)}).yellow, 1);
    EXPECT_EQ(count_colours({pixel(mark, 8, 10)}).yellow, 0);
    // A green tick, open at the upper left.
    const std::vector<std::uint32_t>& tick = d.ImageList1->Get(tiFree).pixels;
    EXPECT_GT(count_colours(tick).green, 25);
    EXPECT_EQ(count_colours(tick).red + count_colours(tick).yellow, 0);
    EXPECT_EQ(pixel(tick, 3, 3) >> 24, 0u);
  }));
}

}  // namespace
