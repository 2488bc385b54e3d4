/*
 * Installs no hook and records nothing, so boxes() stays empty.
 */
#include "tests/support/message_box_answers.h"

MessageBoxAnswers::MessageBoxAnswers() = default;
MessageBoxAnswers::~MessageBoxAnswers() = default;
