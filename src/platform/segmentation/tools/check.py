#!/usr/bin/python3
"""Checks a converted model: runs the TFLite graph through the numpy reference and the
ONNX file through OpenCV's dnn module on the same fixed inputs, and prints the largest
absolute difference of the probabilities. Exits non-zero above the tolerance.

    /usr/bin/python3 check.py selfie_segmentation.tflite person_general.onnx [photo.png [reference.png]]

With a fourth argument, the reference probability of the photo is written there as an
8-bit grey PNG (the C++ tests compare the library's own pipeline with it)."""

import sys

import cv2
import numpy as np

import reference
import tflite_model as tfl

TOLERANCE = 1e-4


def inputs(h, w, photo):
    rng = np.random.default_rng(20261217)
    yield "noise", rng.random((1, h, w, 3), dtype=np.float32)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    ramp = np.stack([xx / w, yy / h, (xx + yy) / (w + h)], axis=-1)[None]
    yield "ramp", ramp.astype(np.float32)
    if photo:
        bgr = cv2.imread(photo, cv2.IMREAD_COLOR)
        rgb = cv2.cvtColor(cv2.resize(bgr, (w, h), interpolation=cv2.INTER_AREA), cv2.COLOR_BGR2RGB)
        yield "photo", (rgb.astype(np.float32) / 255.0)[None]


def main():
    model = tfl.Model(sys.argv[1])
    net = cv2.dnn.readNetFromONNX(sys.argv[2])
    photo = sys.argv[3] if len(sys.argv) > 3 else None
    _, h, w, _ = model.tensors[model.inputs[0]].shape
    worst = 0.0
    for name, image in inputs(h, w, photo):
        expected = reference.run(model, image)[0, :, :, 0]
        net.setInput(np.ascontiguousarray(image.transpose(0, 3, 1, 2)))
        got = net.forward()[0, 0]
        diff = float(np.abs(got - expected).max())
        worst = max(worst, diff)
        if name == "photo" and len(sys.argv) > 4:
            cv2.imwrite(sys.argv[4], np.clip(np.rint(expected * 255), 0, 255).astype(np.uint8))
        print("%-6s max |onnx - reference| = %.3g  (mean probability %.3f)" % (name, diff, float(expected.mean())))
    if worst > TOLERANCE:
        sys.exit("difference %.3g above the tolerance %g" % (worst, TOLERANCE))


if __name__ == "__main__":
    main()
