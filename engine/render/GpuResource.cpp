#include "engine/render/GpuResource.h"

namespace Engine {

namespace {
GpuResource::ReleaseHook g_gReleaseHook = nullptr;
}

GpuResource::~GpuResource() {
    if (_gpuId != 0 && g_gReleaseHook) g_gReleaseHook(_kind, _gpuId, _gpuContext);
}

void GpuResource::SetReleaseHook(ReleaseHook hook) { g_gReleaseHook = hook; }

}  // namespace Engine
