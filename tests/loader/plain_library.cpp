// An ordinary shared object without a package descriptor. Loading it at all
// would show in the probe.
extern "C" void LoaderProbeRecord(const char* event);

namespace {

__attribute__((constructor)) void Loaded() { LoaderProbeRecord("plain:loaded"); }

}  // namespace

extern "C" __attribute__((visibility("default"))) void Hello() {}
