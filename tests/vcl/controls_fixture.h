// The fixture of the widget layer's contract tests: a test session of one backend (the test's
// parameter, from vcl::test_backends()), a form to put controls on, and a message box
// responder that answers `answer`. The tests of each control lie in a file of their own;
// test_components.cpp instantiates them all for every backend.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vcl/Backend.h"
#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/UserInput.h"

// The backends this program tests: the one the build names (the Windows build has a program
// for each, as the Win32 backend's tests hold the desktop), or every one the build can test.
inline std::vector<std::string> contract_backends() {
#if defined(ZK_CONTRACT_BACKEND)
  return {ZK_CONTRACT_BACKEND};
#else
  return vcl::test_backends();
#endif
}

class Controls : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    session_ = vcl::make_test_session(GetParam());
    input().set_message_box_responder([this](const platform::MessageBoxRequest&) { return answer; });
    form = new TForm(Application);
    form->SetBounds(10, 10, 400, 300);
  }
  void TearDown() override { session_.reset(); }

  vcl::UserInput& input() { return session_->input(); }

  template <class T>
  T* add(TWinControl* parent = nullptr) {
    auto* c = new T(form);
    c->SetParent(parent ? parent : form);
    c->SetBounds(0, 0, 150, 150);
    return c;
  }

  TForm* form = nullptr;
  int answer = platform::id_ok;

 private:
  std::unique_ptr<vcl::TestSession> session_;
};

// The captions of a list view's items, in order.
inline std::vector<std::string> captions(const TListView& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Items.Count(); ++i) out.push_back(list.Items.Item(i)->Caption());
  return out;
}
