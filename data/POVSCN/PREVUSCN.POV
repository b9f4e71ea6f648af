// The stage of the texture preview, in POV-Ray 2.2 syntax. The texture
// editor writes PREVUE.POV as its header, the texture PreviewTexture, this
// file and the object lines that choose one of PreviewSphere, PreviewCube,
// PreviewCylinder and PreviewPlane and the Floor and BackDrop by the
// preview background. Edit it to taste; keep the declared names. The
// camera's right to up is the preview picture's width to height (230 x 120),
// so that a sphere comes out round.

camera {
   location <0.0, 1.6, -5.0>
   direction <0.0, 0.0, 1.5>
   up <0.0, 1.0, 0.0>
   right <1.9167, 0.0, 0.0>
   look_at <0.0, 0.0, 0.0>
}

light_source { <-6.0, 8.0, -7.0> color red 1.0 green 1.0 blue 1.0 }
light_source { <7.0, 3.0, -5.0> color red 0.45 green 0.45 blue 0.45 }

#declare PreviewSphere = sphere {
   <0.0, 0.0, 0.0>, 1.0
   texture { PreviewTexture }
}

#declare PreviewCube = box {
   <-0.8, -0.8, -0.8>, <0.8, 0.8, 0.8>
   texture { PreviewTexture }
   rotate <-20.0, 30.0, 0.0>
}

#declare PreviewCylinder = cylinder {
   <0.0, -0.9, 0.0>, <0.0, 0.9, 0.0>, 0.8
   texture { PreviewTexture }
   rotate <-25.0, 0.0, 0.0>
}

#declare PreviewPlane = polygon {
   5, <-1.3, -1.0, 0.0>, <1.3, -1.0, 0.0>, <1.3, 1.0, 0.0>, <-1.3, 1.0, 0.0>, <-1.3, -1.0, 0.0>
   texture { PreviewTexture }
   rotate <-15.0, 0.0, 0.0>
}

#declare Floor = plane {
   <0.0, 1.0, 0.0>, -1.01
   texture {
      pigment { checker color red 0.85 green 0.85 blue 0.8 color red 0.35 green 0.4 blue 0.5 }
      finish { ambient 0.25 diffuse 0.7 }
   }
}

#declare BackDrop = plane {
   <0.0, 0.0, 1.0>, 3.0
   texture {
      pigment { color red 0.45 green 0.55 blue 0.7 }
      finish { ambient 0.3 diffuse 0.6 }
   }
}
