// The speaker's audio thread: the window's square-wave synthesis
// (SpeakerSynth, compiled alone as speaker.wasm) rendering, a quantum at a
// time, the tones the page's half of the host places on this stream's
// samples (web_host.js). Its first message tells the page at which frame of
// the audio context the stream's sample 0 fell.
class ZorvanoSpeaker extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { bytes, tones } = options.processorOptions;
    const module = new WebAssembly.Module(bytes);
    // The module is built to need nothing from outside; whatever a toolchain
    // still lists is given a function that does nothing.
    const imports = {};
    for (const entry of WebAssembly.Module.imports(module)) {
      if (entry.kind !== 'function') continue;
      imports[entry.module] = imports[entry.module] || {};
      imports[entry.module][entry.name] = () => 0;
    }
    this.wasm = new WebAssembly.Instance(module, imports).exports;
    if (this.wasm._initialize) this.wasm._initialize();
    this.synth = this.wasm.SynthCreate();
    this.output = this.wasm.SynthOutput(this.synth);
    for (const tone of tones || []) this.add(tone);
    this.started = false;
    this.port.onmessage = (message) => this.add(message.data);
  }

  add([start, end, frequencyHz]) {
    this.wasm.SynthAdd(this.synth, start, end, frequencyHz);
  }

  process(inputs, outputs) {
    if (!this.started) {
      this.started = true;
      this.port.postMessage({ startFrame: currentFrame });
    }
    const channel = outputs[0][0];
    this.wasm.SynthRender(this.synth, channel.length);
    channel.set(new Float32Array(this.wasm.memory.buffer, this.output, channel.length));
    return true;
  }
}

registerProcessor('zorvano-speaker', ZorvanoSpeaker);
