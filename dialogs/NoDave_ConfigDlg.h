// The hardware configuration dialog of a card: the connection type with its parameters in
// one of four frames, the order-code readout, the error-log settings (first page), and the
// editor of the channel-address tree (second page).
//
// The dialog works on copies: WorkInfo of the card's settings and TreeText of its channel
// tree. It writes nothing back itself; after OK its launcher (TCard::ConfigHw) takes the
// settings through GetConfig and the tree from TreeText.
//
// The tree editor: a root "SPS", the areas "E", "A", "M", "T", "Z", "DB" below it, byte
// addresses (timer and counter numbers) below the areas, and data block numbers with their
// byte addresses below "DB". Every node keeps in its data word how many levels may still
// follow below it. Edited numbers are checked against their area's range; an invalid one
// gets a German marker appended to its text ("<-- ungültig" and its range variants, never
// translated). Addresses that a block uses can be neither edited nor deleted. Every node
// shows an icon: a prohibition sign for an invalid entry, an exclamation mark for a used
// address, a check mark otherwise; a node with children the smallest index among them.
#pragma once
#include <memory>
#include <string>

#include "common/ZKUtils.h"
#include "dialogs/HW_FrameMPI.h"
#include "dialogs/HW_FramePPI.h"
#include "dialogs/HW_FrameS7Online.h"
#include "dialogs/HW_FrameTCP.h"
#include "driver/HW_ConfigInfo.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

class TCard;

class TConfigDlg : public TForm {
  VCL_CLASS(TConfigDlg, TForm)
 public:
  // Builds and translates the form, copies Card's tree text and Info, shows them, loads and
  // normalizes the tree. Info is only read.
  TConfigDlg(TComponent* AOwner, TCard* Card, const TConfigInfo& Info);
  ~TConfigDlg() override;

  // Writes the values shown into Info: the visible frame's settings (the hidden frames'
  // settings keep Info's values), the selected connection type (-1 when none) and the two
  // log settings. The frames' notifier.
  void GetConfig(TConfigInfo& Info);

  // ---- the form
  TButton* OKBtn;
  TButton* CancelBtn;
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;
  TLabel* Label5;
  TComboBox* ConnectionTypeBox;
  TMPIFrame* MPIFrame1;
  TPPIFrame* PPIFrame1;
  TTCPFrame* TCPFrame1;
  TS7OnlineFrame* S7OnlineFrame1;
  TButton* InfoLesenBtn;
  TMemo* Memo1;
  TGroupBox* GroupBox4;
  TCheckBox* ErrorProtokol;
  TEdit* ErrorMsgEdit;
  TButton* Button2;
  TTabSheet* TabSheet3;
  TTreeView* TreeView1;
  TLabel* Label4;
  TLabel* Label9;
  TLabel* Label3;
  TPopupMenu* PopupMenu1;
  TMenuItem* NeuerEintrag1;
  TMenuItem* Eintraglschen1;
  TImageList* ImageList1;
  TOpenDialog* OpenDialog2;

  // ---- event handlers of the first page
  void ConnectionTypeBoxChange(TObject* Sender);
  void InfoLesenBtnClick(TObject* Sender);
  void Button2Click(TObject* Sender);
  void OKBtnClick(TObject* Sender);

  // ---- the channel tree editor
  // Fills the tree from TreeText, sets the depth allowances and the icons.
  void LoadTree();
  // Writes the tree into TreeText: one line per node in pre-order, a TAB per level.
  void SaveTree();
  // Makes sure of a root "SPS" (appended with the six default areas when there is none)
  // and deletes every other root that holds no used address.
  void NormalizeTree();
  // Sets the depth allowance of Node, its subtree, its later siblings and their subtrees.
  void AssignLevelLimits(TTreeNode* Node);
  // Refreshes the icons of Node, its subtree, its later siblings and their subtrees;
  // returns the smallest icon index among Node and its later siblings.
  int UpdateImages(TTreeNode* Node);
  // Whether Node's subtree (Node included) holds a childless node showing the used icon.
  bool HasUsedLeaf(TTreeNode* Node);
  // The path above Node: its ancestors' texts from the root down, each followed by ";".
  // Prefix is left as it was for a root.
  void GetNodePathPrefix(TTreeNode* Node, std::string& Prefix);
  // Checks the new text S of Node and the texts of all its siblings: trimmed, upper-cased,
  // old markers cut, a marker on every invalid number; Node's result goes into S.
  void ValidateSiblings(TTreeNode* Node, std::string& S);

  void TreeView1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void PopupMenu1Popup(TObject* Sender);
  void TreeView1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void TreeView1Editing(TObject* Sender, TTreeNode* Node, bool& AllowEdit);
  void TreeView1Edited(TObject* Sender, TTreeNode* Node, std::string& S);
  void NeuerEintrag1Click(TObject* Sender);
  void Eintraglschen1Click(TObject* Sender);
  void TabSheet3Enter(TObject* Sender);

  // ---- the dialog's state
  TCard* Card = nullptr;                  // borrowed: the card being configured
  std::unique_ptr<TConfigInfo> WorkInfo;  // the dialog's copy of the card's settings
  TStringList TreeText;                   // the dialog's copy of the channel tree; the result after OK

 private:
  void build_form();
  void build_channel_page();
  // Whether a block uses the channel of Node's path.
  bool node_used(TTreeNode* Node);
};
