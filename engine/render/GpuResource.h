#pragma once
// CPU-side resources (meshes, textures, render targets) carry the id of their GPU copy.
// Headless runs never upload, so the id stays 0 and nothing here touches GL. The backend
// installs a release hook so a resource freed on the CPU side frees its GPU copy too.
#include <cstdint>

namespace Engine {

enum class GpuResourceKind : uint8_t { Mesh, Texture, RenderTarget };

class GpuResource {
public:
    using ReleaseHook = void (*)(GpuResourceKind kind, uint32_t id, uint32_t context);

    explicit GpuResource(GpuResourceKind kind) : _kind(kind) {}
    // A copy is a new resource: it never shares the GPU object of its source.
    GpuResource(const GpuResource& other) : _kind(other._kind) {}
    GpuResource& operator=(const GpuResource&) {
        MarkChanged();
        return *this;
    }
    virtual ~GpuResource();

    // Bumped on every CPU-side change; the backend re-uploads when it differs from its copy.
    uint32_t Version() const { return _version; }
    void MarkChanged() { ++_version; }

    // Backend bookkeeping.
    uint32_t GpuId() const { return _gpuId; }
    uint32_t GpuContext() const { return _gpuContext; }
    uint32_t GpuVersion() const { return _gpuVersion; }
    void SetGpu(uint32_t id, uint32_t context, uint32_t version) const {
        _gpuId = id;
        _gpuContext = context;
        _gpuVersion = version;
    }
    static void SetReleaseHook(ReleaseHook hook);

private:
    GpuResourceKind _kind;
    uint32_t _version = 1;
    mutable uint32_t _gpuId = 0;
    mutable uint32_t _gpuContext = 0;
    mutable uint32_t _gpuVersion = 0;
};

}  // namespace Engine
