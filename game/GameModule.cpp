// The game library; subsystem folders fill it in.
namespace Game {
void LinkGameModule() {}
}  // namespace Game
