// PENDING: the held message lines and the printed-message ring replace this.
#include "compiler/lex/printed_messages.h"

void forget_printed_messages() {}
