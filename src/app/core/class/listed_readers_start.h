#pragma once
// The readers of lists as a new process has them: none until a screen made registers its own (see
// listed_readers in change_probes.h). A start made within one process (tests) forgets them.
namespace listed_readers {
void forgetAll();
} // namespace listed_readers
