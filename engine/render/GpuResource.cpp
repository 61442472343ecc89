#include "engine/render/GpuResource.h"

namespace Engine {

namespace {
GpuResource::ReleaseHook gReleaseHook = nullptr;
}

GpuResource::~GpuResource() {
    if (_gpuId != 0 && gReleaseHook) gReleaseHook(_kind, _gpuId, _gpuContext);
}

void GpuResource::SetReleaseHook(ReleaseHook hook) { gReleaseHook = hook; }

}  // namespace Engine
