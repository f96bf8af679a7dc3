// The main of every test program: registers the types of the libraries the test links (the header is
// made by inkbike_test), then runs the tests.
#include <gtest/gtest.h>

#include "inkbike_linked_types.h"

int main(int argc, char** argv) {
  RegisterLinkedTypes();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
