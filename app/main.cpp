// biquad-designer: the peak-filter designer for the biquad sections of the Morvane processor.
#include "app/Startup.h"

int main(int argc, char** argv) { return app::DesignerMain(argc, argv); }
