// Forms (shown modally, ending with a modal result), frames, and the application object.
#pragma once
#include <string>

#include "platform/message_box.h"
#include "vcl/Controls.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum TPosition { poDesigned, poDefault, poScreenCenter, poMainFormCenter, poOwnerFormCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TButton;

// Text measurement in a control's font.
class TCanvas {
 public:
  explicit TCanvas(TControl& control) : control_(control) {}
  int TextHeight(std::string_view text) const;
  int TextWidth(std::string_view text) const;

 private:
  TControl& control_;
};

class TCustomForm : public TWinControl {
  VCL_CLASS(TCustomForm, TWinControl)
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  TFormBorderStyle BorderStyle() const { return border_style_; }
  // Keeps the client size: the outer size follows the new frame.
  void SetBorderStyle(TFormBorderStyle style);
  TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TPosition Position = poDesigned;

  // Width and Height are the outer size; the client area lies inside frame and caption.
  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientWidth(int value) override;
  void SetClientHeight(int value) override;
  // Screen position of the client area's origin.
  TPoint ClientOrigin() const;

  TModalResult ModalResult() const { return modal_result_; }
  void SetModalResult(TModalResult result) { modal_result_ = result; }
  // Shows the form modally: OnShow, the focus on the first control, then the loop until the
  // modal result is set and the form agrees to close. Returns the modal result.
  TModalResult ShowModal();
  bool Modal() const { return modal_; }
  // Modal: ends with mrCancel. Otherwise asks the close handlers and hides the form.
  void Close();
  // OnCloseQuery's answer (true without a handler).
  virtual bool CloseQuery();

  // The control that has (or, while the form is hidden, will have) the input focus.
  TWinControl* ActiveControl() const { return active_control_; }
  void SetActiveControl(TWinControl* control);

  TCanvas& Canvas() { return canvas_; }

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  void SetVisible(bool visible) override;

  // ---- What a backend reports.
  // The input focus moved to control: the controls it left hear cm_exit (the innermost
  // first), those it enters cm_enter (the outermost first). When a handler moves the focus
  // elsewhere meanwhile, the rest of this change is dropped.
  void SetFocusedControl(TWinControl* control);
  // Enter or Escape not consumed by the focused control: clicks the active default button
  // (the focused button, else the Default one) or the Cancel button. Returns whether a
  // button took the key.
  bool notify_dialog_key(Word key);
  // Tab or Shift+Tab not consumed by the focused control: the focus moves to the next (or
  // previous) control in tab order.
  void notify_tab_key(bool backward);
  // An access key (Alt with a letter, or the letter alone where the focused control takes
  // no characters): the control whose caption marks it with "&" acts (a button clicks, a
  // check box toggles, a radio button is checked, a label's FocusControl and the first
  // control in a group box take the focus). Returns whether a control took the key.
  bool notify_access_key(char key);

  // The focusable controls of the form in tab order: child order, depth first, the
  // controls with TabStop that can take the focus.
  std::vector<TWinControl*> TabOrder();
  // Moves the focus to the control after (or before) current in tab order, wrapping round.
  void SelectNext(TWinControl* current, bool forward);
  // The loop found ModalResult set: asks the close handlers. False when the form stays
  // open, with its ModalResult back to mrNone.
  bool CloseModal();
  // A control of the form goes away or leaves it: the form forgets it as its focus.
  void forget_control(const TControl* control);

 protected:
  const char* TextPropertyName() const override { return "Caption"; }
  virtual void DoShow();
  virtual void DoHide();

 private:
  void focus_first_control();
  int frame_x() const;
  int frame_y() const;
  int caption_height() const;

  TFormBorderStyle border_style_ = bsSizeable;
  TModalResult modal_result_ = mrNone;
  bool modal_ = false;
  TWinControl* active_control_ = nullptr;  // has, or will have, the focus
  TWinControl* focus_ = nullptr;           // has the focus: the controls up to it were entered
  unsigned focus_serial_ = 0;
  TCanvas canvas_{*this};
};

class TForm : public TCustomForm {
  VCL_CLASS(TForm, TCustomForm)
 public:
  using TCustomForm::TCustomForm;
};

// A reusable panel of controls, placed on a form like any control.
class TFrame : public TWinControl {
  VCL_CLASS(TFrame, TWinControl)
 public:
  using TWinControl::TWinControl;
};

// The module's application object: the owner of its dialogs, and of the window that owns
// application-owned message boxes (the host's window, platform::application_window()).
class TApplication : public TComponent {
  VCL_CLASS(TApplication, TComponent)
 public:
  using TComponent::TComponent;

  WindowHandle Handle() const { return platform::application_window(); }
  void SetHandle(WindowHandle handle) { platform::set_application_window(handle); }

  // A modal message box owned by the application's window; returns the pressed button.
  int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags = platform::mb_ok);
  // Delivers the posted messages that wait in the queue.
  void ProcessMessages();
};

// Created when the widget layer starts (module load), freed when it stops.
extern TApplication* Application;
