#pragma once

class IGraphicsPort;

// What drawing is handed: the port to draw on. The caller keeps the port alive while drawing.
class GraphicsData {
 public:
  explicit GraphicsData(IGraphicsPort* port = nullptr) : mPort(port) {}
  IGraphicsPort* GetGraphicsPort() const { return mPort; }
  void SetGraphicsPort(IGraphicsPort* port) { mPort = port; }

 private:
  IGraphicsPort* mPort;
};
