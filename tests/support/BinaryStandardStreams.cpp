// Linked into every Windows test executable: standard output and error in binary mode, so that
// the test list CTest reads from a suite (--gtest_list_tests) has the line ends of every other
// platform; in text mode each line would end in CR LF and the CR would become part of a name.
#include <fcntl.h>
#include <io.h>

namespace {

const bool BinaryStandardStreams = [] {
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
    return true;
}();

}  // namespace
