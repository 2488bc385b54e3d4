// The file-open dialog and message boxes.
#pragma once
#include <string>

#include "platform/message_box.h"
#include "vcl/Classes.h"
#include "vcl/Messages.h"

enum TOpenOption : unsigned {
  ofReadOnly = 1,
  ofOverwritePrompt = 2,
  ofHideReadOnly = 4,
  ofPathMustExist = 8,
  ofFileMustExist = 16,
  ofNoChangeDir = 32,
  ofEnableSizing = 64,
};
using TOpenOptions = unsigned;

class TOpenDialog : public TComponent {
  VCL_CLASS(TOpenDialog, TComponent)
 public:
  explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

  std::string DefaultExt;
  // The file the dialog starts from, and after a confirmed run the chosen file's full path.
  std::string FileName;
  // Pairs of description and pattern separated by "|".
  std::string Filter;
  int FilterIndex = 1;
  std::string InitialDir;
  std::string Title;
  TOpenOptions Options = ofHideReadOnly | ofEnableSizing;

  // Shows the dialog modally; true when the user chose a file.
  virtual bool Execute();

  void GetTextProperties(std::vector<TTextProperty>& properties) override;
};

// A modal message box without an owner window (the flags decide task-modality).
int message_box_unowned(const std::string& text, const std::string& caption, unsigned flags);
// A modal message box owned by a window (0: none).
int message_box_owned(WindowHandle owner, const std::string& text, const std::string& caption, unsigned flags);
// The same through the wide-character box (Windows: MessageBoxW): the ANSI texts are shown
// converted to UTF-16.
int message_box_wide(WindowHandle owner, const std::string& text, const std::string& caption, unsigned flags);
